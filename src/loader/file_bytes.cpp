#include "loader/file_bytes.h"

#include <algorithm>

void ReadFileBytes(std::FILE* file, uint64_t limit, std::vector<uint8_t>& bytes)
{
    constexpr uint64_t Chunk = 1 << 20;
    while (bytes.size() < limit) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(Chunk, limit - bytes.size()));
        const size_t start = bytes.size();
        bytes.resize(start + want);
        const size_t got = std::fread(bytes.data() + start, 1, want, file);
        bytes.resize(start + got);
        if (got < want) break;
    }
}
