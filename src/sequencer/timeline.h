#pragma once
// The show's clock and its thirteen segments, as plain arithmetic (no GL).
#include <cstdint>

constexpr int SegmentCount = 13;
constexpr double ShowEndTime = 195.5;

// Start of each segment in seconds of music; segment k (1-based) runs from
// SegmentStarts[k-1] up to, not including, SegmentStarts[k].
extern const double SegmentStarts[SegmentCount];

// The segment (1..13) whose window holds musicTime. Bounds compare in double
// precision with a strict less-than: a time equal to a bound is the later segment.
int SegmentIndexAt(float musicTime);

// Stream bytes (44.1 kHz, 16-bit stereo) to seconds, rounded to single precision.
float MusicTimeFromBytes(uint64_t bytes);

// Millisecond tick counter to seconds, rounded to single precision.
float TickSeconds(uint32_t ticks);

// True once a frame's musicTime is past the end of the show.
bool ShowHasEnded(float musicTime);
