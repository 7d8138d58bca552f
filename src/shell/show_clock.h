#pragma once
// The show's one clock: music time, which the segments follow (the song's
// played byte position), and tick time, which the scenes' motion follows (a
// millisecond tick counter), kept together. It is either held at a moment
// (off screen, while a seek is primed, while paused: nothing moves) or playing
// from one (the song through the audio device, or a silent clock at the song's
// rate when there is no device or no song; ticks from the system's counter).
// Byte positions, ticks and seconds are converted here and nowhere else.
#include <cstdint>
#include <memory>

#include "base/song_pcm.h"

// What a frame reads, in single precision as the show keeps them.
struct ShowTime {
    float musicTime = 0.0f; // seconds of music
    float tickTime = 0.0f;  // seconds of the tick counter since the show began
};

ShowTime ShowClockNow();

// Held at `seconds` of music, with the tick counter where it stands for that
// moment: tickTime is musicTime to the millisecond, so a moment always gives
// the same frame (off screen, primed, paused).
void HoldShowClockAt(double seconds);

// The song playing from `seconds`, tickTime running on from `seconds` with the
// system's tick counter.
void PlayShowClockFrom(double seconds);

// Held where the song is heard now: picture and music stop on the same sample.
// A held clock stays as it is.
void PauseShowClock();

// Playing on from the held moment, tickTime carrying on from its held value.
// A playing clock goes on as it is.
void ResumeShowClock();

bool ShowClockHeld();

// The song the clock plays and reads its level from; null for none (the clock
// then runs silent at the same rate, with level 0). A playing clock plays the
// new song on from where it is.
void SetShowClockSong(std::shared_ptr<const SongPcm> song);

// Bytes of 44.1 kHz 16-bit stereo output played (176400 a second), back to 0
// each time the song's end is reached.
uint64_t MusicPosition();

// Low 16 bits: the left channel's peak (0..32768) over the most recent ~20 ms.
uint32_t MusicLevel();

// Whole frames of output in the given seconds, as bytes; 0 below 0 s.
uint64_t BytesAtSeconds(double seconds);

// A byte position as the music time a frame reads: times 1/176400 in single
// precision, rounded to single precision.
float MusicTimeFromBytes(uint64_t bytes);

// The millisecond tick counter in seconds, rounded to single precision.
float TickSeconds(uint32_t ticks);
