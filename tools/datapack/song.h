#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "synth.h"

// The song's grid: 125 beats per minute, four beats a bar.
constexpr double kBeatSeconds = 0.48;
constexpr double kBarSeconds = 1.92;
// The show stops at 195.5 s; the song runs a little past it.
constexpr double kShowEndSeconds = 195.5;
constexpr double kSongSeconds = 197.5;

// Every note of the arrangement, in no particular order.
std::vector<Note> ArrangeSong();

// Renders the whole song to interleaved 16-bit stereo at 44.1 kHz.
std::vector<int16_t> RenderSong(const std::vector<Note>& notes);

// Encodes with LAME and writes the LAME/Xing tag (delay and padding).
bool EncodeMp3(const std::vector<int16_t>& pcm, const std::string& path, std::string* error);
