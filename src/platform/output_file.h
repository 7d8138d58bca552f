#pragma once
// A file that appears under its final name only once every byte of it is
// written and closed: it is written under a temporary name in the same folder
// and renamed when complete, so a failed write, a crash or a second writer
// never leaves a partial file there. The temporary is created exclusively,
// so a link or a FIFO planted under its name is never written through.
#include <cstddef>
#include <string>

// What an OutputFile does with whatever already stands at its name.
enum class ExistingFile {
    // A regular file is replaced once the new one is complete; a device such
    // as /dev/stdout, or a FIFO, is written in place (exports to a pipe).
    Replace,
    // Whatever stands there (a file, a link, a FIFO) gives way to the new
    // file; nothing is ever written through it. For the program's own files.
    ReplaceName,
    // Nothing is replaced: the file is created under its name only if that
    // name is free (never through a link), else open() fails with taken().
    Keep,
};

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile(); // an uncommitted file is removed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False with "path: reason" in *error when it cannot be created.
    bool open(const std::string& path, std::string* error, ExistingFile existing = ExistingFile::Replace);
    bool write(const void* data, size_t size, std::string* error);
    // Closes the file (checking that it was written out) and gives it its name.
    bool commit(std::string* error);

    // After commit: an earlier file of that name was replaced.
    bool replacedExisting() const { return replaced_; }
    // After a failed open with ExistingFile::Keep: something has that name already.
    bool taken() const { return taken_; }

private:
    bool fail(const std::string& why, std::string* error);

    int fd_ = -1;
    std::string path_;
    std::string temporary_;       // empty when written in place
    bool createdInPlace_ = false; // ExistingFile::Keep: removed again unless committed
    bool replaced_ = false;
    bool taken_ = false;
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
                    bool* replaced = nullptr, ExistingFile existing = ExistingFile::Replace);
