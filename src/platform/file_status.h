#pragma once
// What the file system says of a path, without opening it.
#include <cstdint>
#include <string>

struct FileStatus {
    bool exists = false; // false: `reason` says why ("No such file or directory")
    bool folder = false;
    uint64_t size = 0;
    int64_t modified = 0; // the last write, in seconds since 1970
    std::string reason;
};

FileStatus FileStatusOf(const std::string& path);
