#include "platform/song_decoder.h"

#include <mpg123.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/data_file.h"

namespace {
constexpr long OutputRate = 44100;
// How far past a damaged stretch the decoder looks for the next intact frame.
constexpr long ResyncLimitBytes = 4L << 20;

struct HandleCloser {
    void operator()(mpg123_handle* handle) const
    {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};

// Linear interpolation between neighbouring frames; stereo in, stereo out.
std::vector<int16_t> Resample(const std::vector<int16_t>& stereo, long rate)
{
    const size_t inFrames = stereo.size() / 2;
    const size_t outFrames = static_cast<size_t>(static_cast<double>(inFrames) * OutputRate / rate);
    std::vector<int16_t> out(outFrames * 2);
    const double step = static_cast<double>(rate) / OutputRate;
    for (size_t i = 0; i < outFrames; ++i) {
        const double position = i * step;
        const size_t first = static_cast<size_t>(position);
        const size_t second = first + 1 < inFrames ? first + 1 : first;
        const double weight = position - first;
        for (int channel = 0; channel < 2; ++channel) {
            const double a = stereo[first * 2 + channel];
            const double b = stereo[second * 2 + channel];
            out[i * 2 + channel] = static_cast<int16_t>(std::lround(a + (b - a) * weight));
        }
    }
    return out;
}

std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}
}

bool DecodeSong(const std::string& path, SongPcm* out, std::string* error, std::string* notice, double secondsKept)
{
    auto fail = [&](const std::string& why) {
        out->samples.clear();
        if (error) *error = path + ": " + why;
        return false;
    };
    out->samples.clear();
    if (notice) notice->clear();
    DataFile file;
    if (!file.open(path)) return fail(file.reason());
#if MPG123_API_VERSION < 46
    mpg123_init();
#endif
    int status = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleCloser> handle(mpg123_new(nullptr, &status));
    if (!handle) return fail("the MP3 decoder could not start");
    mpg123_handle* mh = handle.get();
    // Gapless: the encoder's delay and padding are cut, so sample 0 is the song's time zero.
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    mpg123_param(mh, MPG123_RESYNC_LIMIT, ResyncLimitBytes, 0.0);

    // Any rate and channel count, always 16-bit; conversion to 44.1 kHz stereo is ours.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    if (mpg123_open_fd(mh, file.descriptor()) != MPG123_OK)
        return fail(std::string("cannot be opened (") + mpg123_strerror(mh) + ")");

    std::vector<int16_t> decoded; // stereo at the song's own rate
    long rate = 0;
    int channels = 0;
    size_t keptFrames = 0;   // the most frames (at `rate`) worth decoding
    bool foreign = false;    // the frames now decoded are in another format than the first
    off_t nextFramePos = -1; // where the next frame starts when nothing is lost
    uint64_t frameBytes = 0, framesSeen = 0;
    size_t silenceFrames = 0; // time of damaged stretches, filled with silence
    bool cut = false, damagedEnd = false;
    int idleReads = 0;
    for (;;) {
        off_t number = 0;
        unsigned char* audio = nullptr;
        size_t done = 0;
        status = mpg123_decode_frame(mh, &number, &audio, &done);
        if (status == MPG123_NEW_FORMAT) {
            long newRate = 0;
            int newChannels = 0, encoding = 0;
            mpg123_getformat(mh, &newRate, &newChannels, &encoding);
            if (rate == 0) {
                rate = newRate;
                channels = newChannels;
                keptFrames = static_cast<size_t>(std::ceil(secondsKept * static_cast<double>(rate)));
                const off_t length = mpg123_length(mh);
                const size_t expected = length > 0 ? std::min<size_t>(size_t(length), keptFrames) : 0;
                decoded.reserve(expected * 2);
            }
            foreign = newRate != rate || newChannels != channels;
            continue;
        }
        if (status == MPG123_DONE) break;
        if (status != MPG123_OK) {
            if (decoded.empty()) return fail(std::string("is not a playable MP3 (") + mpg123_strerror(mh) + ")");
            damagedEnd = true; // keep what played
            break;
        }
        if (rate == 0 || foreign) continue; // counted with the damage around it once intact frames return
        if (decoded.size() / 2 >= keptFrames) {
            cut = true;
            break;
        }

        // A frame that starts later than the last one ended follows a damaged
        // stretch: the frames that stretch held become silence of their length.
        mpg123_frameinfo2 info{};
        mpg123_info2(mh, &info);
        const off_t position = mpg123_framepos(mh);
        if (nextFramePos >= 0 && position > nextFramePos && framesSeen > 0) {
            const double averageBytes = static_cast<double>(frameBytes) / static_cast<double>(framesSeen);
            const double lost = std::round(static_cast<double>(position - nextFramePos) / averageBytes);
            const size_t silence = std::min(static_cast<size_t>(lost) * static_cast<size_t>(mpg123_spf(mh)),
                                            keptFrames - decoded.size() / 2);
            decoded.insert(decoded.end(), silence * 2, int16_t(0));
            silenceFrames += silence;
        }
        if (info.framesize > 0) {
            nextFramePos = position + info.framesize;
            frameBytes += static_cast<uint64_t>(info.framesize);
            ++framesSeen;
        }

        const size_t count =
            std::min(done / sizeof(int16_t) / static_cast<size_t>(channels), keptFrames - decoded.size() / 2);
        const auto* samples = reinterpret_cast<const int16_t*>(audio);
        if (channels == 1) {
            for (size_t i = 0; i < count; ++i) decoded.insert(decoded.end(), 2, samples[i]);
        } else {
            decoded.insert(decoded.end(), samples, samples + count * 2);
        }
        idleReads = done == 0 ? idleReads + 1 : 0;
        if (idleReads > 1000) break; // a reader that never advances must not hang the show
    }
    if (rate <= 0 || decoded.size() < 2) return fail("holds no audio");
    out->samples = rate == OutputRate ? std::move(decoded) : Resample(decoded, rate);
    if (out->samples.empty()) return fail("holds no audio");

    if (notice) {
        std::string text;
        if (silenceFrames > 0)
            text = Seconds(static_cast<double>(silenceFrames) / static_cast<double>(rate)) +
                   " of damaged audio replaced by silence";
        if (damagedEnd)
            text += std::string(text.empty() ? "" : "; ") + "damaged after " + Seconds(out->seconds()) +
                    ", the rest is lost";
        if (cut) text += std::string(text.empty() ? "" : "; ") + "only its first " + Seconds(secondsKept) + " are kept";
        if (!text.empty()) *notice = path + ": " + text;
    }
    return true;
}
