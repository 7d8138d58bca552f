/*
 * Uses stat, which follows links. On failure only `reason` is set and `exists` stays false.
 */
#include "platform/file_status.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

FileStatus FileStatusOf(const std::string& path)
{
    FileStatus status;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        status.reason = std::strerror(errno);
        return status;
    }
    status.exists = true;
    status.folder = S_ISDIR(info.st_mode);
    status.size = static_cast<uint64_t>(info.st_size);
    // The whole seconds of the last write; any fraction is dropped.
    status.modified = static_cast<int64_t>(info.st_mtime);
    return status;
}
