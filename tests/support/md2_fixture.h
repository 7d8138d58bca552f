/*
 * Builds an MD2 cube in memory and writes it to path: eight corner vertices on a 0/1 byte grid in
 * one frame, six quads as four-vertex GL command strips, and a header whose counts and offsets
 * match those blocks. The frame's scale of side and translate of -side/2 map byte 0 to -side/2 and
 * 1 to side/2, so the cube is centred on the origin.
 */
#pragma once
// A small cube model in the MD2 format, written for the block scene's tests.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// Writes a cube of the given side (model units, before the scene's divisor) to path.
inline bool WriteCubeMd2(const std::string& path, float side)
{
    std::vector<int32_t> commands;
    // Each command entry is s and t as float bits, then the vertex index; every texture coordinate
    // is zero.
    auto entry = [&commands](int vertex) {
        const float st[2] = {0.0f, 0.0f};
        int32_t words[2];
        std::memcpy(words, st, sizeof st);
        commands.push_back(words[0]);
        commands.push_back(words[1]);
        commands.push_back(vertex);
    };
    // Vertex v has byte coordinates (v & 1, (v >> 1) & 1, (v >> 2) & 1).
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 4, 5}, {2, 3, 6, 7}, {0, 2, 4, 6}, {1, 3, 5, 7}};
    for (const auto& face : faces) {
        commands.push_back(4);
        for (int v : face) entry(v);
    }
    // Six faces of 1 + 4 × 3 words plus this closing zero give 79 words.
    commands.push_back(0);

    // Scale and translate (24 bytes), a 16-byte name, then 4 bytes for each of 8 vertices: 72
    // bytes.
    const int32_t frameSize = 24 + 16 + 8 * 4;
    // Fields in MD2 header order; the file ends at 68 + 72 + 79 × 4 = 456 bytes.
    const int32_t header[17] = {0x32504449,
                                8,
                                0,
                                0,
                                frameSize,
                                0,
                                8,
                                0,
                                0,
                                int32_t(commands.size()),
                                1,
                                68,
                                68,
                                68,
                                68,
                                68 + frameSize,
                                68 + frameSize + int32_t(commands.size() * 4)};
    std::vector<char> bytes(sizeof header);
    std::memcpy(bytes.data(), header, sizeof header);
    const float placement[6] = {side, side, side, -side / 2, -side / 2, -side / 2};
    const char* raw = reinterpret_cast<const char*>(placement);
    bytes.insert(bytes.end(), raw, raw + sizeof placement);
    bytes.insert(bytes.end(), 16, '\0');
    for (int v = 0; v < 8; ++v) {
        bytes.push_back(char(v & 1));
        bytes.push_back(char((v >> 1) & 1));
        bytes.push_back(char((v >> 2) & 1));
        bytes.push_back(0);
    }
    raw = reinterpret_cast<const char*>(commands.data());
    bytes.insert(bytes.end(), raw, raw + commands.size() * 4);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}
