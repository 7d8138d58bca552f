#pragma once
// A file of the data folder opened for reading: without blocking (a FIFO or a
// device in the folder must not hang start-up) and only when it is a regular
// file, so its size is known before anything is read.
#include <cstddef>
#include <cstdint>
#include <string>

class DataFile {
public:
    DataFile() = default;
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // False when the file cannot be opened or is not a regular file; reason()
    // then says why ("Permission denied", "is a FIFO, not a regular file").
    bool open(const std::string& path);

    // Reads exactly `count` bytes from `offset`. False on a short read or an
    // error; a read error is kept in reason().
    bool readAt(uint64_t offset, void* destination, size_t count);

    int descriptor() const { return fd_; }
    uint64_t size() const { return size_; }
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

    // "path" or "path: reason", for the line a failure puts on stderr.
    std::string describe() const;

private:
    int fd_ = -1;
    uint64_t size_ = 0;
    std::string path_;
    std::string reason_;
};
