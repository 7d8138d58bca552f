/*
 * Opens a data file and reads from it with POSIX calls. open() opens without blocking, uses fstat
 * to reject anything but a regular file (KindOf names what it is instead), then turns blocking
 * back on and keeps the descriptor and size. readAt() reads positioned ranges, and describe()
 * joins the path with the last failure.
 */
#include "platform/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {
// Only reached for modes that failed S_ISREG, so a regular file never gets here.
const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return "is a folder";
    if (S_ISFIFO(mode)) return "is a FIFO";
    if (S_ISSOCK(mode)) return "is a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
    return "is of an unknown kind";
}
}

DataFile::~DataFile()
{
    if (fd_ >= 0) ::close(fd_);
}

bool DataFile::open(const std::string& path)
{
    // Reopening closes any earlier file and clears every field first, so a failed open leaves the
    // object closed, with only path and reason set.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
    path_ = path;
    reason_.clear();
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        reason_ = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        reason_ = std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        reason_ = std::string(KindOf(info.st_mode)) + ", not a regular file";
        ::close(fd);
        return false;
    }
    // Regular files never block; plain blocking reads are simpler from here on.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    size_ = static_cast<uint64_t>(info.st_size);
    return true;
}

bool DataFile::readAt(uint64_t offset, void* destination, size_t count)
{
    auto* out = static_cast<uint8_t*>(destination);
    // Refuses a range whose end would pass the largest signed 64-bit offset, which off_t cannot
    // hold.
    if (offset > uint64_t(INT64_MAX) - count) return false;
    while (count > 0) {
        // pread leaves the file position alone, so calls may read ranges in any order.
        const ssize_t got = ::pread(fd_, out, count, static_cast<off_t>(offset));
        // A signal that interrupts the read is not a failure, so the read is simply retried.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            reason_ = std::strerror(errno);
            return false;
        }
        // Zero bytes means the file ended before `count` was filled. This is a short read, so it
        // fails without setting a reason.
        if (got == 0) return false;
        out += got;
        offset += static_cast<uint64_t>(got);
        count -= static_cast<size_t>(got);
    }
    return true;
}

std::string DataFile::describe() const
{
    return reason_.empty() ? path_ : path_ + ": " + reason_;
}
