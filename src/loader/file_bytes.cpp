/*
 * Reads a stream into a byte vector up to a cap. A regular file's size reserves the buffer first,
 * then chunks of at most 1 MiB are appended until the cap is reached or a read comes up short.
 */
#include "loader/file_bytes.h"

#include <algorithm>
#include <sys/stat.h>

void ReadFileBytes(std::FILE* file, uint64_t limit, std::vector<uint8_t>& bytes)
{
    constexpr uint64_t Chunk = 1 << 20;
    // A regular file's size lets the whole read land in one allocation.
    struct stat info {};
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode))
        bytes.reserve(static_cast<size_t>(std::min<uint64_t>(limit, uint64_t(info.st_size))));
    while (bytes.size() < limit) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(Chunk, limit - bytes.size()));
        const size_t start = bytes.size();
        bytes.resize(start + want);
        const size_t got = std::fread(bytes.data() + start, 1, want, file);
        // Shrinking to what fread returned keeps only bytes actually read, and a short read at end
        // of file or on error ends the loop.
        bytes.resize(start + got);
        if (got < want) break;
    }
}
