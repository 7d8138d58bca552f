/*
 * Opens a data file and reads from it with the C runtime's low-level I/O on Windows. open()
 * rejects anything that is not a regular file and keeps the descriptor and 64-bit size. readAt()
 * seeks once, then reads in bounded chunks, and describe() joins the path with the last failure.
 */
#include "platform/data_file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

// Windows has no FIFOs or devices among a folder's files to block on: a plain
// binary open, and the same check that it is a regular file.

DataFile::~DataFile()
{
    if (fd_ >= 0) ::_close(fd_);
}

bool DataFile::open(const std::string& path)
{
    if (fd_ >= 0) ::_close(fd_);
    fd_ = -1;
    size_ = 0;
    path_ = path;
    reason_.clear();
    // _O_BINARY stops newline translation, and _O_NOINHERIT keeps the descriptor out of child
    // processes.
    const int fd = ::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) {
        reason_ = std::strerror(errno);
        return false;
    }
    struct _stati64 info {};
    if (_fstati64(fd, &info) != 0) {
        reason_ = std::strerror(errno);
        ::_close(fd);
        return false;
    }
    // Folders are named as such; every other non-regular kind is reported as a device.
    if ((info.st_mode & _S_IFMT) != _S_IFREG) {
        reason_ = (info.st_mode & _S_IFMT) == _S_IFDIR ? "is a folder, not a regular file"
                                                       : "is a device, not a regular file";
        ::_close(fd);
        return false;
    }
    fd_ = fd;
    size_ = static_cast<uint64_t>(info.st_size);
    return true;
}

bool DataFile::readAt(uint64_t offset, void* destination, size_t count)
{
    auto* out = static_cast<uint8_t*>(destination);
    if (offset > uint64_t(INT64_MAX) - count) return false;
    // The seek moves the shared file position, so each read depends on this call having just set
    // it.
    if (_lseeki64(fd_, static_cast<__int64>(offset), SEEK_SET) < 0) {
        reason_ = std::strerror(errno);
        return false;
    }
    while (count > 0) {
        // _read takes an unsigned count, so at most 1 GiB goes per call; 3 GiB takes three calls.
        const unsigned chunk = count > (1u << 30) ? (1u << 30) : static_cast<unsigned>(count);
        const int got = ::_read(fd_, out, chunk);
        if (got < 0) {
            reason_ = std::strerror(errno);
            return false;
        }
        // End of file before `count` bytes is a short read, which fails without setting a reason.
        if (got == 0) return false;
        out += got;
        count -= static_cast<size_t>(got);
    }
    return true;
}

std::string DataFile::describe() const
{
    return reason_.empty() ? path_ : path_ + ": " + reason_;
}
