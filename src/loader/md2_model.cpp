/*
 * Parses an MD2 model into its raw key-frame bytes and its command word list, then decodes one
 * frame at a time into scaled vertices. ReadMd2 checks the 68-byte header through ReadLayout and
 * checks that both blocks lie inside the file. It then allocates and reads each block straight
 * into the model through the source's read function. The in-memory overload wraps a byte buffer in
 * such a source. ForEachMd2Run takes a frame's scale and translation from its first bytes, then
 * walks the command list, looks up each run's vertices in that frame and passes them to the sink.
 */
#include "loader/md2_model.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace {
constexpr char Identifier[4] = {'I', 'D', 'P', '2'};
constexpr int32_t Version = 8;
constexpr size_t FrameHeaderSize = 40; // scale, translate, 16-byte name
constexpr size_t VertexRecordSize = 4;

// Reads the index-th 32-bit word of the header in host byte order; memcpy avoids an unaligned
// access.
int32_t HeaderField(const uint8_t* bytes, int index)
{
    int32_t value;
    std::memcpy(&value, bytes + 4 * index, sizeof value);
    return value;
}

float FloatAt(const uint8_t* bytes)
{
    float value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

struct Layout {
    int32_t frameSize, commandCount, frameCount, framesOffset, commandsOffset;
    // With the limits ReadLayout enforces, the largest product is 512 frames of 40 + 4 x 2048 =
    // 8232 bytes, which is 4,214,784 bytes; 64-bit arithmetic keeps every product exact.
    uint64_t FramesBytes() const { return uint64_t(frameCount) * uint64_t(frameSize); }
    uint64_t CommandsBytes() const { return uint64_t(commandCount) * 4; }
};

bool ReadLayout(const uint8_t* bytes, Layout& layout)
{
    if (std::memcmp(bytes, Identifier, 4) != 0 || HeaderField(bytes, 1) != Version) return false;
    // The header words at indices 4, 9, 10, 14 and 15 fill the fields in declaration order.
    layout = {HeaderField(bytes, 4), HeaderField(bytes, 9), HeaderField(bytes, 10), HeaderField(bytes, 14),
              HeaderField(bytes, 15)};
    constexpr int32_t MaxFrameSize = int32_t(FrameHeaderSize + VertexRecordSize * Md2MaxVertices);
    return layout.frameSize >= 0 && layout.frameSize <= MaxFrameSize && layout.commandCount >= 0 &&
           layout.commandCount <= Md2MaxCommandWords && layout.frameCount >= 0 && layout.frameCount <= Md2MaxFrames &&
           layout.framesOffset >= 0 && layout.commandsOffset >= 0;
}
}

Md2ReadResult ReadMd2(const Md2Source& source, Md2Model& model)
{
    model = Md2Model{};
    uint8_t header[Md2HeaderSize];
    Layout layout;
    if (source.size < Md2HeaderSize || !source.read(0, header, Md2HeaderSize) || !ReadLayout(header, layout))
        return Md2ReadResult::BadHeader;
    // Blocks that reach past the end of the file are refused rather than read short.
    const uint64_t size = source.size;
    const uint64_t framesOffset = uint64_t(layout.framesOffset), commandsOffset = uint64_t(layout.commandsOffset);
    // Each size test subtracts only after checking offset <= size, so nothing wraps. For example,
    // with size 1000, framesOffset 900 and 30 frames of 4 bytes, 120 > 100 and the header is
    // refused.
    if (framesOffset > size || layout.FramesBytes() > size - framesOffset || commandsOffset > size ||
        layout.CommandsBytes() > size - commandsOffset)
        return Md2ReadResult::BadHeader;

    // resize can throw bad_alloc, and that is reported as OutOfMemory rather than escaping.
    try {
        model.frames.resize(static_cast<size_t>(layout.FramesBytes()));
        model.commands.resize(static_cast<size_t>(layout.commandCount));
    } catch (const std::bad_alloc&) {
        model = Md2Model{};
        return Md2ReadResult::OutOfMemory;
    }
    // An empty block skips its read, so read is never asked for zero bytes into an empty vector;
    // CommandsBytes equals commands.size() x 4 here.
    if ((!model.frames.empty() && !source.read(framesOffset, model.frames.data(), model.frames.size())) ||
        (!model.commands.empty() && !source.read(commandsOffset, model.commands.data(), layout.CommandsBytes()))) {
        model = Md2Model{};
        return Md2ReadResult::BadHeader;
    }
    model.frameCount = layout.frameCount;
    model.commandCount = layout.commandCount;
    model.frameSize = layout.frameSize;
    return Md2ReadResult::Ok;
}

Md2ReadResult ReadMd2(const uint8_t* bytes, size_t size, Md2Model& model)
{
    return ReadMd2(Md2Source{size,
                             [&](uint64_t offset, void* destination, size_t count) {
                                 // This is the same bounds test as ReadMd2's, written so offset +
                                 // count cannot overflow.
                                 if (offset > size || count > size - offset) return false;
                                 std::memcpy(destination, bytes + offset, count);
                                 return true;
                             }},
                   model);
}

void ForEachMd2Run(const Md2Model& model, int frameIndex, int divisor, const Md2RunSink& sink)
{
    // A frame index out of range, or a frame too small for its 40-byte header, draws nothing.
    if (frameIndex < 0 || frameIndex >= model.frameCount || size_t(model.frameSize) < FrameHeaderSize) return;
    const uint64_t frameStart = uint64_t(frameIndex) * uint64_t(model.frameSize);
    // This keeps the frame's slice inside frames whatever frameCount and frameSize claim.
    if (frameStart + uint64_t(model.frameSize) > model.frames.size()) return;
    const uint8_t* frame = model.frames.data() + frameStart;
    const float sx = FloatAt(frame), sy = FloatAt(frame + 4), sz = FloatAt(frame + 8);
    const float tx = FloatAt(frame + 12), ty = FloatAt(frame + 16), tz = FloatAt(frame + 20);
    const uint8_t* records = frame + FrameHeaderSize;
    // For example, frameSize 440 gives (440 - 40) / 4 = 100 vertices; a remainder of 1 to 3 bytes
    // is ignored.
    const int64_t vertexCount = (model.frameSize - int64_t(FrameHeaderSize)) / int64_t(VertexRecordSize);
    const float k = 1.0f / static_cast<float>(divisor);

    std::array<Md2Vertex, Md2RunCapacity> scratch;
    const int32_t* commands = model.commands.data();
    // The walk never passes the words actually held, whatever commandCount says.
    const int64_t words = std::min<int64_t>(model.commandCount, int64_t(model.commands.size()));
    int64_t at = 0;
    while (at < words) {
        // Each run starts with a signed count: positive for a strip, negative for a fan, 0 to end
        // the list. Each vertex then takes three words, the third being the vertex index read
        // here.
        const int64_t n = commands[at++];
        if (n == 0) break;
        const int64_t length = n > 0 ? n : -n;
        // Dividing avoids overflow in 3 x length. For example, with 10 words left and length 4, 10
        // / 3 = 3 < 4, so the walk stops.
        if (length > (words - at) / 3) break; // the run does not fit in the list
        // A longer run draws only its first Md2RunCapacity vertices, yet at still moves past all
        // of its words afterwards.
        const int64_t drawn = std::min<int64_t>(length, Md2RunCapacity);
        bool inside = true;
        for (int64_t i = 0; i < drawn && inside; ++i) {
            const int32_t v = commands[at + 3 * i + 2];
            if (v < 0 || v >= vertexCount) {
                inside = false;
                break;
            }
            const uint8_t* r = records + size_t(v) * VertexRecordSize;
            // Record bytes 0 to 2 are scaled and translated per axis; byte 3 is not read.
            const float x = r[0] * sx + tx;
            const float y = r[2] * sz + tz;
            const float z = -(r[1] * sy + ty);
            scratch[i] = {x * k, y * k, z * k};
        }
        // A run with any bad index is skipped whole rather than drawn in part.
        if (inside) sink(n > 0, scratch.data(), static_cast<int>(drawn));
        at += 3 * length;
    }
}
