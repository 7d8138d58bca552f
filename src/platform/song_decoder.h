#pragma once
// Decodes a song to 44.1 kHz 16-bit stereo PCM (resampled and expanded from
// other rates or mono), gapless, so that sample 0 is the song's time zero.
#include <string>

#include "base/song_pcm.h"

// Seconds of a song that are decoded at most: the show ends at 195.5 s of
// music and this leaves room for the audio device's buffers. Whatever the
// file, the decoded song stays near 35 MB.
constexpr double SongSecondsKept = 200.0;

// Decodes at most secondsKept of the song at `path` (a regular file; anything
// else is refused without waiting on it). A damaged stretch is skipped up to
// the next intact frame and the time it held becomes silence, so the music
// after it keeps its time; frames in a format other than the first's count as
// damage. *notice gets one line when anything was lost or cut, else "".
bool DecodeSong(const std::string& path, SongPcm* out, std::string* error, std::string* notice = nullptr,
                double secondsKept = SongSecondsKept);
