#pragma once
// A decoded song as 44.1 kHz 16-bit stereo PCM and the arithmetic of playing
// it: byte positions looping over the song, and the left channel's recent peak.
#include <cstddef>
#include <cstdint>
#include <vector>

struct SongPcm {
    std::vector<int16_t> samples; // interleaved left, right
    size_t frames() const { return samples.size() / 2; }
    double seconds() const { return frames() / 44100.0; }
};

constexpr uint64_t BytesPerSecond = 176400; // 44100 frames x 2 channels x 2 bytes
constexpr uint64_t BytesPerFrame = 4;
constexpr uint64_t LevelWindowFrames = 882; // 20 ms at 44.1 kHz

// The song position after `played` bytes starting from `startByte`: back to 0
// each time the song's end is reached. songBytes 0 (no song) never wraps.
uint64_t LoopedPosition(uint64_t startByte, uint64_t played, uint64_t songBytes);

// The left channel's peak magnitude (0..32768) over the 20 ms of the song
// before byte position `position`. 0 with no song.
uint32_t LeftPeakBefore(const SongPcm& song, uint64_t position);
