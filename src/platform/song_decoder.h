#pragma once
// Decodes a whole song to 44.1 kHz 16-bit stereo PCM (resampled and expanded
// from other rates or mono), gapless, so that sample 0 is the song's time zero.
#include <cstdint>
#include <string>
#include <vector>

struct SongPcm {
    std::vector<int16_t> samples; // interleaved left, right
    size_t frames() const { return samples.size() / 2; }
    double seconds() const { return frames() / 44100.0; }
};

bool DecodeSong(const std::string& path, SongPcm* out, std::string* error);
