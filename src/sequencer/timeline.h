#pragma once
// The show's thirteen segments in music time, as plain arithmetic (no GL).

constexpr int SegmentCount = 13;
constexpr double ShowEndTime = 195.5;

// Start of each segment in seconds of music; segment k (1-based) runs from
// SegmentStarts[k-1] up to, not including, SegmentStarts[k].
extern const double SegmentStarts[SegmentCount];

// The segment (1..13) whose window holds musicTime. Bounds compare in double
// precision with a strict less-than: a time equal to a bound is the later segment.
int SegmentIndexAt(float musicTime);

// True once a frame's musicTime is past the end of the show.
bool ShowHasEnded(float musicTime);
