/*
 * Builds raw test inputs: an 18-byte TGA header for a test to extend with Concat, and MD2 files
 * assembled from frames and command words under a header whose offsets match that layout.
 * SetHeaderField overwrites one 32-bit header word afterwards, so a test can change a single count
 * or offset.
 */
#pragma once
// Small files made in the test: TGA and MD2 builders.
#include <cstdint>
#include <cstring>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The 18-byte header of an accepted TGA: type 2 or 10, then width, height, depth.
inline Bytes TgaHeader(uint8_t type, unsigned width, unsigned height, uint8_t depth)
{
    // Bytes 12 to 15 hold width and height little-endian; all other bytes stay zero, so no ID
    // field or colour map precedes the pixels.
    Bytes b(18, 0);
    b[2] = type;
    b[12] = width & 0xff, b[13] = width >> 8;
    b[14] = height & 0xff, b[15] = height >> 8;
    b[16] = depth;
    return b;
}

inline Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// MD2 file: header, one block of frames, then the command words.
struct Md2File {
    int32_t ident = 0x32504449; // "IDP2"
    int32_t version = 8;
    std::vector<Bytes> frames; // each: 40-byte frame header + 4 bytes per vertex
    std::vector<int32_t> commands;

    static Bytes Frame(const float scale[3], const float translate[3], const std::vector<uint8_t>& xyz)
    {
        Bytes f(40, 0);
        std::memcpy(f.data(), scale, 12);
        std::memcpy(f.data() + 12, translate, 12);
        // Four bytes per vertex, the fourth zero; a trailing partial triple in xyz is dropped.
        for (size_t i = 0; i + 2 < xyz.size(); i += 3) f.insert(f.end(), {xyz[i], xyz[i + 1], xyz[i + 2], 0});
        return f;
    }

    Bytes Build() const
    {
        // Every frame is taken to be as long as the first.
        const int32_t frameSize = frames.empty() ? 40 : int32_t(frames[0].size());
        const int32_t framesOffset = 68;
        // Two frames of three vertices each: frameSize 52, so commands start at 68 + 104 = 172.
        const int32_t commandsOffset = framesOffset + frameSize * int32_t(frames.size());
        // Vertex, skin, texture-coordinate and triangle counts and the skin, coordinate and
        // triangle offsets stay zero.
        const int32_t header[17] = {ident,
                                    version,
                                    0,
                                    0,
                                    frameSize,
                                    0,
                                    0,
                                    0,
                                    0,
                                    int32_t(commands.size()),
                                    int32_t(frames.size()),
                                    0,
                                    0,
                                    0,
                                    framesOffset,
                                    commandsOffset,
                                    commandsOffset + int32_t(commands.size()) * 4};
        Bytes b(68);
        std::memcpy(b.data(), header, 68);
        for (const Bytes& f : frames) b = Concat(b, f);
        const size_t at = b.size();
        b.resize(at + commands.size() * 4);
        if (!commands.empty()) std::memcpy(b.data() + at, commands.data(), commands.size() * 4);
        return b;
    }
};

inline void SetHeaderField(Bytes& md2, int index, int32_t value)
{
    // index counts 32-bit words from the start, so word 9, the command count, is at byte 36.
    std::memcpy(md2.data() + 4 * index, &value, 4);
}
