#pragma once
// A file that appears under its final name only once every byte of it is
// written and closed: it is written under a temporary name in the same folder
// and renamed when complete, so a failed write, a crash or a second writer
// never leaves a partial file there. Where the name is not a regular file
// (a device such as /dev/stdout, a FIFO), it is written in place.
#include <cstddef>
#include <string>

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile(); // an uncommitted file is removed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False with "path: reason" in *error when it cannot be created.
    bool open(const std::string& path, std::string* error);
    bool write(const void* data, size_t size, std::string* error);
    // Closes the file (checking that it was written out) and gives it its name.
    bool commit(std::string* error);

    // After commit: an earlier file of that name was replaced.
    bool replacedExisting() const { return replaced_; }
    // The name being written until commit (the final name for a device).
    const std::string& writingPath() const { return temporary_.empty() ? path_ : temporary_; }

private:
    bool fail(const std::string& why, std::string* error);

    int fd_ = -1;
    std::string path_;
    std::string temporary_; // empty when written in place
    bool replaced_ = false;
};

// For a writer of its own (an encoder): creates an empty temporary file
// beside `path` and returns its name ("" with *error when it cannot).
std::string CreateTemporaryBeside(const std::string& path, std::string* error);
// Gives the finished temporary file its final name; *replaced (may be null)
// tells whether an earlier file of that name was replaced.
bool RenameIntoPlace(const std::string& temporary, const std::string& path, bool* replaced, std::string* error);

// Writes `bytes` to `path` through an OutputFile. *replaced (may be null) tells
// whether an earlier file was replaced.
bool WriteWholeFile(const std::string& path, const void* bytes, size_t size, std::string* error,
                    bool* replaced = nullptr);
