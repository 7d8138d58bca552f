#pragma once
// The MP3 writer of the default song: LAME at 192 kbit/s, joint stereo, with
// the LAME/Xing tag that holds the encoder's delay and padding, so a gapless
// decoder puts the song's time zero where it was rendered.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <lame/lame.h>

// Owns the LAME encoder and the file it writes.
class Mp3Encoder {
public:
    Mp3Encoder() = default;
    Mp3Encoder(const Mp3Encoder&) = delete;
    Mp3Encoder& operator=(const Mp3Encoder&) = delete;
    ~Mp3Encoder();

    bool Open(const std::string& path, std::string* error);
    // Interleaved 16-bit stereo at 44.1 kHz; false once anything failed.
    bool Write(const int16_t* pcm, size_t frames);
    // Flushes, writes the tag and closes the file.
    bool Finish(std::string* error);

private:
    static constexpr size_t kChunkFrames = 8192;
    lame_global_flags* gf_ = nullptr;
    FILE* file_ = nullptr;
    std::string path_;
    bool ok_ = true;
    std::vector<unsigned char> out_ = std::vector<unsigned char>(kChunkFrames * 5 / 4 + 7200);
};
