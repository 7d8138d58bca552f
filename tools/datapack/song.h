#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "synth.h"

// The song's grid: 125 beats per minute, four beats a bar.
constexpr double kBeatSeconds = 0.48;
constexpr double kBarSeconds = 1.92;
// The show stops at 195.5 s (ShowEndTime); the song runs a little past it.
constexpr double kSongSeconds = 197.5;

// Every note of the arrangement, in no particular order.
std::vector<Note> ArrangeSong();

// Renders the whole song (16-bit stereo, 44.1 kHz) and encodes it with LAME
// into `path`, with the LAME/Xing tag that holds the encoder's delay and
// padding.
bool WriteSong(const std::vector<Note>& notes, const std::string& path, std::string* error);
