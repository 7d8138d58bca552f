/*
 * Implements OutputFile on Windows. The bytes go to a temporary beside the target, created with
 * _O_EXCL, and MoveFileEx gives it the final name on commit(). Keep instead creates the target
 * itself exclusively and removes it unless it is committed. Under Replace, an existing name that
 * is not a regular file is written in place. temporary_ names whatever the destructor or fail()
 * must delete, and is cleared once the file has its name. fail() also closes the descriptor, so a
 * failed call leaves the object unopened.
 */
#include "platform/output_file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

namespace {
// "name.XXXXXX.tmp"-style temporary beside the final name: the same volume,
// so MoveFileEx replaces the old file in one step. _O_EXCL makes a name that
// another writer already holds fail, and the next candidate is tried.
int CreateTemporary(const std::string& path, std::string* temporary)
{
    // Both separators count. For "out\\a.png", folder is "out\\" and name is "a.png".
    const size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The process id and tick count make the starting suffix differ between processes; each
    // attempt steps it by one.
    const unsigned long seed = ::GetCurrentProcessId() * 2654435761u ^ ::GetTickCount();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        // When (seed + attempt) % 1000000 is 42, the candidate for "out\\a.png" is
        // "out\\.a.png.42".
        const std::string candidate = folder + "." + name + "." + std::to_string((seed + attempt) % 1000000u);
        const int fd =
            ::_open(candidate.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            *temporary = candidate;
            return fd;
        }
        // Any error other than a taken name, such as a missing folder, stops at once, with errno
        // kept for the caller's strerror.
        if (errno != EEXIST) return -1;
    }
    // After 100 taken names, the failure is reported as EEXIST.
    errno = EEXIST;
    return -1;
}

// True when the name is free or a regular file; *folder is set only when it exists and is a
// directory.
bool IsRegularOrMissing(const std::string& path, bool* exists, bool* folder)
{
    struct _stat64 info {};
    *exists = ::_stat64(path.c_str(), &info) == 0;
    *folder = *exists && (info.st_mode & _S_IFDIR);
    return !*exists || (info.st_mode & _S_IFREG);
}
}

OutputFile::~OutputFile()
{
    if (fd_ >= 0) ::_close(fd_);
    // The temporary is also the Keep file made in place, since open() stores the path there.
    if (!temporary_.empty()) ::_unlink(temporary_.c_str());
}

bool OutputFile::fail(const std::string& why, std::string* error)
{
    if (error) *error = path_ + ": " + why;
    if (fd_ >= 0) ::_close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::_unlink(temporary_.c_str());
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
        // _O_EXCL: a name that is taken fails, and the file made is ours to
        // remove again until it is committed.
        fd_ = ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        if (fd_ < 0) {
            taken_ = errno == EEXIST;
            return fail(std::strerror(errno), error);
        }
        // The new file is named in temporary_ so that fail() or the destructor removes it unless
        // commit() clears it.
        temporary_ = path;
        createdInPlace_ = true;
        return true;
    }
    bool exists = false, folder = false;
    const bool regular = IsRegularOrMissing(path, &exists, &folder);
    // This check comes first, so no mode ever writes into or replaces a folder.
    if (folder) return fail("is a folder", error);
    // Under ReplaceName, a name that is not a regular file falls through to the temporary and is
    // replaced by the rename.
    if (!regular && existing == ExistingFile::Replace) {
        // A device such as NUL or CON: written in place.
        fd_ = ::_open(path.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
        return fd_ >= 0 || fail(std::strerror(errno), error);
    }
    // Unlike on Linux, the temporary gets a fresh read-write mode, not the attributes of the file
    // it replaces.
    fd_ = CreateTemporary(path, &temporary_);
    return fd_ >= 0 || fail(std::strerror(errno), error);
}

bool OutputFile::write(const void* data, size_t size, std::string* error)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // _write takes an unsigned count and returns an int, so at most 1 GiB goes per call; 3 GiB
        // takes three calls.
        const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
        const int written = ::_write(fd_, bytes, chunk);
        if (written <= 0) return fail(written < 0 ? std::strerror(errno) : "nothing could be written", error);
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool OutputFile::commit(std::string* error)
{
    if (fd_ < 0) return fail("not open", error);
    // _commit flushes to disk. An EBADF from it does not count as a failure; other flush errors
    // and a failed close fail the commit.
    const bool flushed = ::_commit(fd_) == 0 || errno == EBADF;
    const int closed = ::_close(fd_);
    fd_ = -1;
    if (!flushed || closed != 0) return fail(std::strerror(errno), error);
    if (createdInPlace_) {
        temporary_.clear();
        createdInPlace_ = false;
        return true;
    }
    // A device written in place has no temporary and nothing to rename.
    if (temporary_.empty()) return true;
    // RenameIntoPlace already filled *error, so fail() gets null and only removes the temporary.
    if (!RenameIntoPlace(temporary_, path_, &replaced_, error)) return fail("", nullptr);
    temporary_.clear();
    return true;
}

std::string CreateTemporaryBeside(const std::string& path, std::string* error)
{
    std::string temporary;
    const int fd = CreateTemporary(path, &temporary);
    if (fd < 0) {
        if (error) *error = path + ": " + std::strerror(errno);
        return "";
    }
    ::_close(fd);
    return temporary;
}

bool RenameIntoPlace(const std::string& temporary, const std::string& path, bool* replaced, std::string* error)
{
    bool exists = false, folder = false;
    // Only existence is used. It is checked before the move, because afterwards the name always
    // exists.
    IsRegularOrMissing(path, &exists, &folder);
    if (!::MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        // The Windows error number comes from GetLastError, not errno.
        if (error) *error = path + ": cannot replace it (Windows error " + std::to_string(::GetLastError()) + ")";
        return false;
    }
    if (replaced) *replaced = exists;
    return true;
}
