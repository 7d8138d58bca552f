#include "platform/song_decoder.h"

#include <mpg123.h>

#include <cmath>
#include <memory>

namespace {
constexpr long OutputRate = 44100;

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
}

bool DecodeSong(const std::string& path, SongPcm* out, std::string* error)
{
    auto fail = [&](const std::string& why) {
        out->samples.clear();
        if (error) *error = path + ": " + why;
        return false;
    };
    out->samples.clear();
#if MPG123_API_VERSION < 46
    mpg123_init();
#endif
    int status = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleCloser> handle(mpg123_new(nullptr, &status));
    if (!handle) return fail("the MP3 decoder could not start");
    mpg123_handle* mh = handle.get();
    // Gapless: the encoder's delay and padding are cut, so sample 0 is the song's time zero.
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);

    // Any rate and channel count, always 16-bit; conversion to 44.1 kHz stereo is ours.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    if (mpg123_open(mh, path.c_str()) != MPG123_OK) return fail(std::string("cannot be opened (") + mpg123_strerror(mh) + ")");

    std::vector<int16_t> decoded;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    std::vector<unsigned char> buffer(64 * 1024);
    int idleReads = 0;
    for (;;) {
        size_t done = 0;
        status = mpg123_read(mh, buffer.data(), buffer.size(), &done);
        if (status == MPG123_NEW_FORMAT) {
            long newRate = 0;
            int newChannels = 0;
            mpg123_getformat(mh, &newRate, &newChannels, &encoding);
            if (rate != 0 && (newRate != rate || newChannels != channels))
                return fail("changes its sample rate or channel count midway");
            rate = newRate;
            channels = newChannels;
        }
        if (done > 0) {
            const size_t count = done / sizeof(int16_t);
            const auto* samples = reinterpret_cast<const int16_t*>(buffer.data());
            if (channels == 1) {
                for (size_t i = 0; i < count; ++i) decoded.insert(decoded.end(), 2, samples[i]);
            } else {
                decoded.insert(decoded.end(), samples, samples + count);
            }
        }
        if (status == MPG123_DONE) break;
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT) {
            if (!decoded.empty()) break; // a damaged tail: keep what played
            return fail(std::string("is not a playable MP3 (") + mpg123_strerror(mh) + ")");
        }
        idleReads = done == 0 ? idleReads + 1 : 0;
        if (idleReads > 1000) break; // a reader that never advances must not hang the show
    }
    if (rate <= 0 || decoded.size() < 2) return fail("holds no audio");
    decoded.resize(decoded.size() & ~size_t(1));
    out->samples = rate == OutputRate ? std::move(decoded) : Resample(decoded, rate);
    if (out->samples.empty()) return fail("holds no audio");
    return true;
}
