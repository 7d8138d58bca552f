/*
 * Builds a bevelled cube and writes it as a model file with a single frame. The cube has 24
 * vertices, three per corner, one on each face that meets there. Vertex positions come from
 * CornerVertex and Sign, and the faces, edges and corners are then listed as Runs. The same Runs
 * give both the flat triangle list and the strip-and-fan command list, so their counts fix every
 * header offset before a byte is written. Writer collects all bytes in memory in the host's byte
 * order, and the file is written in one call at the end.
 */
#include "block_model.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr float kHalfSize = 35.0f; // 70 units: 3.5 after the scene's divisor of 20
// Inset for the two in-plane coordinates of each vertex: face vertices sit at 29 rather than 35,
// which leaves room for the bevel strips between faces.
constexpr float kBevel = 6.0f;
// Quantisation step that lets bytes 0..255 span -kHalfSize..kHalfSize, so 70 / 255 ≈ 0.2745 units
// per step.
constexpr float kScale = 2.0f * kHalfSize / 255.0f;

// Appends each value as its raw in-memory bytes, so the output takes the host's byte order and
// float layout.
struct Writer {
    std::vector<uint8_t> bytes;
    void Int(int32_t v) { Raw(&v, 4); }
    void Short(int16_t v) { Raw(&v, 2); }
    void Float(float v) { Raw(&v, 4); }
    void Byte(uint8_t v) { bytes.push_back(v); }
    void Raw(const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
};

// One draw command: its vertex indices, and the signed count written before them, whose magnitude
// equals the number of vertices.
struct Run {
    int count; // > 0 strip, < 0 fan
    std::vector<int> vertices;
};

// Vertex of corner (sx, sy, sz) lying on the face across axis `axis`:
// the face coordinate is on the cube, the other two are pulled in by the bevel.
int CornerVertex(int corner, int axis)
{
    // Indices run from 0 to 23; for example, corner 2 on axis 1 gives 7.
    return corner * 3 + axis;
}

int Sign(int corner, int axis)
{
    // Bit `axis` of the corner number picks the side: corner 5 has bits 0 and 2 set, so it is +1
    // on axes 0 and 2 and -1 on axis 1.
    return (corner >> axis) & 1 ? 1 : -1;
}

uint8_t Quantise(float v)
{
    // Rounds to the nearest step: 35 gives 255.5, which clamps to 255; 29 gives about 233.6, which
    // truncates to 233; -35 gives 0.5, which truncates to 0.
    const float q = (v + kHalfSize) / kScale + 0.5f;
    return static_cast<uint8_t>(q < 0 ? 0 : q > 255 ? 255 : q);
}

} // namespace

bool WriteBlockModel(const std::string& path)
{
    // 8 corners x 3 faces = 24 vertices.
    std::vector<std::array<float, 3>> vertices(24);
    for (int corner = 0; corner < 8; ++corner)
        for (int axis = 0; axis < 3; ++axis) {
            auto& v = vertices[CornerVertex(corner, axis)];
            // The face axis gets the full half size and the other two get the bevelled one, so
            // corner 5 on axis 0 becomes (35, -29, 29).
            for (int a = 0; a < 3; ++a) v[a] = Sign(corner, a) * (a == axis ? kHalfSize : kHalfSize - kBevel);
        }

    std::vector<Run> runs;
    // Six faces, each a strip of four.
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            const int u = (axis + 1) % 3, w = (axis + 2) % 3;
            // Builds a corner number with the face's own bit fixed by side; for axis 0, side 1 the
            // strip visits corners 1, 3, 5, 7.
            auto corner = [&](int su, int sw) { return (side << axis) | (su << u) | (sw << w); };
            runs.push_back({4,
                            {CornerVertex(corner(0, 0), axis), CornerVertex(corner(1, 0), axis),
                             CornerVertex(corner(0, 1), axis), CornerVertex(corner(1, 1), axis)}});
        }
    // Twelve bevelled edges, each a strip of four joining two faces.
    for (int along = 0; along < 3; ++along) {
        const int a = (along + 1) % 3, b = (along + 2) % 3;
        for (int sa = 0; sa < 2; ++sa)
            for (int sb = 0; sb < 2; ++sb) {
                // c0 and c1 are the two ends of the edge and differ only in the `along` bit; the
                // strip joins their vertices on face a to their vertices on face b.
                const int c0 = (sa << a) | (sb << b);
                const int c1 = c0 | (1 << along);
                runs.push_back(
                    {4, {CornerVertex(c0, a), CornerVertex(c1, a), CornerVertex(c0, b), CornerVertex(c1, b)}});
            }
    }
    // Eight corner triangles as fans of three.
    for (int corner = 0; corner < 8; ++corner)
        runs.push_back({-3, {CornerVertex(corner, 0), CornerVertex(corner, 1), CornerVertex(corner, 2)}});

    // A run of n vertices yields n - 2 triangles and 1 + 3n command words (the count, then s, t
    // and index per vertex); the starting 1 is the closing zero. Here that makes 44 triangles and
    // 315 words.
    int triangles = 0;
    int commandWords = 1;
    for (const Run& run : runs) {
        triangles += static_cast<int>(run.vertices.size()) - 2;
        commandWords += 1 + 3 * static_cast<int>(run.vertices.size());
    }

    // The header is four magic bytes plus the 16 integers written below.
    const int headerSize = 68;
    // The coordinate table holds one entry of two shorts (4 bytes), and every triangle uses it.
    const int stOffset = headerSize;
    const int trianglesOffset = stOffset + 4;
    // Each triangle is six shorts (12 bytes), so 44 triangles place the frame at 600.
    const int framesOffset = trianglesOffset + triangles * 12;
    // Scale and translate (six floats) plus a 16-byte name make 40 bytes; 4 bytes per vertex
    // follow, 136 bytes in all.
    const int frameSize = 40 + 4 * static_cast<int>(vertices.size());
    const int commandsOffset = framesOffset + frameSize;
    const int endOffset = commandsOffset + commandWords * 4;

    Writer w;
    w.Raw("IDP2", 4);
    // Counts and offsets go in fixed order; the zero count has no table, so its offset equals
    // headerSize, as does the coordinate table's.
    for (int v : {8, 64, 64, frameSize, 0, static_cast<int>(vertices.size()), 1, triangles, commandWords, 1, headerSize,
                  stOffset, trianglesOffset, framesOffset, commandsOffset, endOffset})
        w.Int(v);
    // The single coordinate entry.
    w.Short(32);
    w.Short(32);
    for (const Run& run : runs) {
        const size_t n = run.vertices.size();
        for (size_t i = 2; i < n; ++i) {
            int a, b, c;
            if (run.count < 0) {
                a = run.vertices[0], b = run.vertices[i - 1], c = run.vertices[i];
            } else if (i % 2 == 0) {
                a = run.vertices[i - 2], b = run.vertices[i - 1], c = run.vertices[i];
            } else {
                // Odd triangles of a strip swap their first two vertices so they keep the same
                // winding as the even ones.
                a = run.vertices[i - 1], b = run.vertices[i - 2], c = run.vertices[i];
            }
            for (int v : {a, b, c}) w.Short(static_cast<int16_t>(v));
            // All three coordinate indices point at the one entry.
            for (int k = 0; k < 3; ++k) w.Short(0);
        }
    }
    // Decoding byte b as b * kScale - kHalfSize maps 0 to -35 and 255 to 35, which inverts
    // Quantise.
    for (int k = 0; k < 3; ++k) w.Float(kScale);
    for (int k = 0; k < 3; ++k) w.Float(-kHalfSize);
    char name[16] = "block";
    w.Raw(name, sizeof name);
    for (const auto& v : vertices) {
        for (float c : v) w.Byte(Quantise(c));
        w.Byte(0);
    }
    // Commands repeat each run with its signed count; s and t are x and y divided by 140 plus 0.5,
    // so -35..35 maps to 0.25..0.75.
    for (const Run& run : runs) {
        w.Int(run.count);
        for (int v : run.vertices) {
            w.Float(0.5f + vertices[v][0] / (4 * kHalfSize));
            w.Float(0.5f + vertices[v][1] / (4 * kHalfSize));
            w.Int(v);
        }
    }
    // A zero count ends the command list.
    w.Int(0);

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(w.bytes.data(), 1, w.bytes.size(), file) == w.bytes.size();
    // Returns false if the close fails as well as if the write was short.
    return std::fclose(file) == 0 && written;
}
