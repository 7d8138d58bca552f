#pragma once
// Small MP3s made in the test with LAME, with the gapless tag written, so the
// decoder can cut the encoder's delay and padding.
#include <lame/lame.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// sample(frame, channel) -> -1..1. Writes `frames` frames at `rate` with
// `channels` (1 or 2) channels to `path`. False on any failure.
inline bool WriteTestMp3(const std::string& path, int rate, int channels, int frames,
                         const std::function<double(int, int)>& sample)
{
    lame_global_flags* lame = lame_init();
    if (!lame) return false;
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, 128);
    lame_set_quality(lame, 7);
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    std::vector<short> left(frames), right(frames);
    for (int i = 0; i < frames; ++i) {
        left[i] = static_cast<short>(std::lround(32767.0 * sample(i, 0)));
        right[i] = static_cast<short>(std::lround(32767.0 * sample(i, channels == 1 ? 0 : 1)));
    }
    std::vector<unsigned char> mp3(static_cast<size_t>(1.25 * frames + 7200 + 16384));
    int size = lame_encode_buffer(lame, left.data(), right.data(), frames, mp3.data(), static_cast<int>(mp3.size()));
    if (size < 0) {
        lame_close(lame);
        return false;
    }
    const int tail = lame_encode_flush(lame, mp3.data() + size, static_cast<int>(mp3.size()) - size);
    if (tail < 0) {
        lame_close(lame);
        return false;
    }
    size += tail;
    // The tag frame carries the delay and padding; it replaces the placeholder at the start.
    unsigned char tag[4096];
    const size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
    lame_close(lame);
    if (tagSize > 0 && tagSize <= static_cast<size_t>(size)) std::copy(tag, tag + tagSize, mp3.begin());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(mp3.data(), 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
    return std::fclose(file) == 0 && written;
}

// A tone burst of the given amplitude starting at `onsetFrame`, silence before.
inline std::function<double(int, int)> ToneFrom(int onsetFrame, double amplitude, int rate)
{
    return [=](int frame, int) {
        if (frame < onsetFrame) return 0.0;
        return amplitude * std::sin(2.0 * M_PI * 441.0 * (frame - onsetFrame) / rate);
    };
}
