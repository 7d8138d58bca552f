#include "loader/music_channel.h"

namespace {
double virtualSeconds = 0.0;
}

void SetMusicClock(MusicClock) {}
void SetVirtualMusicTime(double seconds) { virtualSeconds = seconds; }
bool StartMusic() { return false; }
uint64_t MusicPosition() { return static_cast<uint64_t>(virtualSeconds * 176400.0); }
uint32_t MusicLevel() { return 0; }
void FreeMusic() {}
