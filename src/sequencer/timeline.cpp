/*
 * Maps music time to a segment number using a table of segment start times, and tells when the
 * show is over.
 */
#include "sequencer/timeline.h"

// Must stay ascending and start at 0.0, because SegmentIndexAt's scan relies on both.
const double SegmentStarts[SegmentCount] = {
    0.0, 30.719, 61.446, 69.117, 84.482, 88.317, 103.686, 119.043, 120.961, 136.321, 140.164, 155.521, 186.296,
};

int SegmentIndexAt(float musicTime)
{
    // The float is widened exactly, so it is compared with the double bounds without rounding
    // them.
    const double t = musicTime;
    int segment = 1;
    // Keeps the last segment whose start is at or below t. For t = 70.0, 69.117 passes and 84.482
    // stops the scan, giving segment 4. A negative t stays segment 1.
    for (int k = 1; k < SegmentCount; ++k) {
        if (t < SegmentStarts[k]) break;
        segment = k + 1;
    }
    return segment;
}

bool ShowHasEnded(float musicTime)
{
    // Strict, so a frame at exactly 195.5 s still counts as part of the show.
    return musicTime > ShowEndTime;
}
