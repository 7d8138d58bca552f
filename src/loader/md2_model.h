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
    std::vector<uint8_t> frames;   // every key frame, back to back
};

constexpr size_t Md2HeaderSize = 68;
// Each run is decoded into a scratch array of this many vertices before it is drawn.
constexpr int Md2RunCapacity = 350;

enum class Md2ReadResult { Ok, BadHeader, OutOfMemory };

// The most bytes reading can use, from the header (all of the file when the
// header is short or bad, since reading then stops at the header).
uint64_t Md2BytesNeeded(const uint8_t* bytes, size_t size);

// Resets the model, then fills it from a whole file held in memory. A header
// that is short, has the wrong identifier or version, or claims data the
// file does not hold gives BadHeader and leaves the model empty.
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
