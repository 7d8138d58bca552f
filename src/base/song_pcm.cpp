/*
 * Turns a start byte and a count of played bytes into a position that loops over the song, and
 * finds the left channel's peak in the frames just before a position.
 */
#include "base/song_pcm.h"

#include <algorithm>
#include <cstdlib>

uint64_t LoopedPosition(uint64_t startByte, uint64_t played, uint64_t songBytes)
{
    const uint64_t position = startByte + played;
    return songBytes == 0 ? position : position % songBytes;
}

uint32_t LeftPeakBefore(const SongPcm& song, uint64_t position)
{
    const uint64_t frames = song.frames();
    // The window is up to 882 frames, ending at the position and capped at the song's end.
    const uint64_t end = std::min<uint64_t>(position / BytesPerFrame, frames);
    const uint64_t begin = end > LevelWindowFrames ? end - LevelWindowFrames : 0;
    uint32_t peak = 0;
    for (uint64_t frame = begin; frame < end; ++frame) {
        // The sample is widened to int before abs, so -32768 gives 32768.
        const uint32_t magnitude = static_cast<uint32_t>(std::abs(static_cast<int>(song.samples[frame * 2])));
        if (magnitude > peak) peak = magnitude;
    }
    return peak;
}
