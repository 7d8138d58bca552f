#pragma once
// The MD2 model as the show uses it: key-frame vertices and the drawing-command
// list, read from bytes and walked run by run without GL.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct Md2Model {
    int commandCount = 0;
    std::vector<int32_t> commands; // the drawing-command list as read
    int frameSize = 0;             // bytes per key frame
    int frameCount = 0;
    std::vector<uint8_t> frames; // every key frame, back to back
};

constexpr size_t Md2HeaderSize = 68;
// Each run is decoded into a scratch array of this many vertices before it is drawn.
constexpr int Md2RunCapacity = 350;

// The format's own limits (vertices and key frames per model), and room for
// the drawing commands of its most triangles: a header beyond them is not a
// model, whatever the file holds, and is refused before anything is read.
constexpr int32_t Md2MaxVertices = 2048;
constexpr int32_t Md2MaxFrames = 512;
constexpr int32_t Md2MaxCommandWords = 65536;

enum class Md2ReadResult { Ok, BadHeader, OutOfMemory };

// Where a model's bytes come from: a file read at offsets, or memory.
struct Md2Source {
    uint64_t size = 0; // bytes in the file
    // Reads exactly count bytes at offset; false when it cannot.
    std::function<bool(uint64_t offset, void* destination, size_t count)> read;
};

// Resets the model, then fills it: the header, then the frames and the
// command list, each read once, straight into the model. A header that is
// short, has the wrong identifier or version, passes the format's limits or
// claims data the file does not hold, and a read that fails, give BadHeader
// and leave the model empty.
Md2ReadResult ReadMd2(const Md2Source& source, Md2Model& model);
// The same from a whole file held in memory.
Md2ReadResult ReadMd2(const uint8_t* bytes, size_t size, Md2Model& model);

struct Md2Vertex {
    float x, y, z;
};

// Receives one run: a triangle strip (strip) or fan (!strip) of count vertices.
using Md2RunSink = std::function<void(bool strip, const Md2Vertex* vertices, int count)>;

// Decodes key frame frameIndex run by run, every coordinate times 1/divisor,
// the file's z axis as up and its y axis as -z. Stops at the closing 0 or at
// the end of the list; skips a run that names a vertex outside the frame;
// draws only the first Md2RunCapacity vertices of a longer run.
void ForEachMd2Run(const Md2Model& model, int frameIndex, int divisor, const Md2RunSink& sink);
