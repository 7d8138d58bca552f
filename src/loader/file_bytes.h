#pragma once
// Reading a file's bytes for the decoders, never more than they can use, so
// a huge or endless file costs no more memory than its header justifies.
#include <cstdint>
#include <cstdio>
#include <vector>

// Appends up to `limit` bytes in total to `bytes` (counting what it already
// holds), reading in bounded chunks until the end of the file.
void ReadFileBytes(std::FILE* file, uint64_t limit, std::vector<uint8_t>& bytes);
