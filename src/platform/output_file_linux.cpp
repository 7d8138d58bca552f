#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// ".name.XXXXXX" beside the final name: the same file system, so the rename
// is atomic, and hidden from listings while it is written. The file gets the
// mode of the one it replaces, or the one a new file would get.
int CreateTemporary(const std::string& path, const struct stat* existing, std::string* temporary)
{
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string pattern = folder + "." + name + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    *temporary = buffer.data();
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, existing ? (existing->st_mode & 07777) : (0666 & ~mask));
    return fd;
}
}

OutputFile::~OutputFile()
{
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool OutputFile::fail(const std::string& why, std::string* error)
{
    if (error) *error = path_ + ": " + why;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    createdInPlace_ = false;
    return false;
}

bool OutputFile::open(const std::string& path, std::string* error, ExistingFile existing)
{
    path_ = path;
    replaced_ = false;
    taken_ = false;
    if (existing == ExistingFile::Keep) {
        // O_EXCL: a name that is taken, even by a dangling link, fails, and
        // the file made is ours to remove again until it is committed.
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd_ < 0) {
            taken_ = errno == EEXIST;
            return fail(std::strerror(errno), error);
        }
        temporary_ = path;
        createdInPlace_ = true;
        return true;
    }
    struct stat info {};
    // Replace follows a link to what it names (an export to a device through
    // a link); ReplaceName looks at the name itself and never goes through it.
    const int found =
        existing == ExistingFile::ReplaceName ? ::lstat(path.c_str(), &info) : ::stat(path.c_str(), &info);
    const bool exists = found == 0;
    if (exists && S_ISDIR(info.st_mode)) return fail("is a folder", error);
    if (exists && !S_ISREG(info.st_mode) && existing == ExistingFile::Replace) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        return fd_ >= 0 || fail(std::strerror(errno), error);
    }
    fd_ = CreateTemporary(path, exists && S_ISREG(info.st_mode) ? &info : nullptr, &temporary_);
    return fd_ >= 0 || fail(std::strerror(errno), error);
}

bool OutputFile::write(const void* data, size_t size, std::string* error)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd_, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return fail(written < 0 ? std::strerror(errno) : "nothing could be written", error);
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool OutputFile::commit(std::string* error)
{
    if (fd_ < 0) return fail("not open", error);
    // Errors of delayed writes (a full disk over NFS, a quota) show at close.
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) return fail(std::strerror(errno), error);
    if (createdInPlace_) {
        temporary_.clear();
        createdInPlace_ = false;
        return true;
    }
    if (temporary_.empty()) return true;
    if (!RenameIntoPlace(temporary_, path_, &replaced_, error)) return fail("", nullptr);
    temporary_.clear();
    return true;
}

std::string CreateTemporaryBeside(const std::string& path, std::string* error)
{
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    std::string temporary;
    const int fd = CreateTemporary(path, exists ? &info : nullptr, &temporary);
    if (fd < 0) {
        if (error) *error = path + ": " + std::strerror(errno);
        return "";
    }
    ::close(fd);
    return temporary;
}

bool RenameIntoPlace(const std::string& temporary, const std::string& path, bool* replaced, std::string* error)
{
    struct stat info {};
    const bool existed = ::stat(path.c_str(), &info) == 0;
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    }
    if (replaced) *replaced = existed;
    return true;
}
