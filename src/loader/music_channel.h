#pragma once
// The song: opened from the data folder, played looping, queried every frame.
#include <cstdint>

enum class MusicClock {
    Live,    // played through the audio device (or a silent clock when there is none)
    Virtual, // offline: position and level follow SetVirtualMusicTime()
};

void SetMusicClock(MusicClock clock);
void SetVirtualMusicTime(double seconds);

// Switches to the live clock and plays the song that StartMusic loaded from
// `seconds` on (the live show loads on the virtual clock, primes, then plays).
void PlayMusicFrom(double seconds);

// Opens "song.mp3" in the data folder and starts it. A missing or bad song
// leaves a silent clock running at the same rate, with level 0.
bool StartMusic();

// Bytes of played 44.1 kHz 16-bit stereo output (176400 per second).
uint64_t MusicPosition();

// Low 16 bits: the left channel's peak (0..32768) over the most recent ~20 ms.
uint32_t MusicLevel();

void FreeMusic();
