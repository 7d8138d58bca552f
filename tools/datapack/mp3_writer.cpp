/*
 * Wraps the LAME encoder to stream interleaved 16-bit stereo PCM into an MP3 file. Open sets up
 * the encoder and file, Write may be called any number of times, and Finish flushes, writes the
 * tag and closes. ok_ carries the first failure through all of these, so later calls write
 * nothing. The destructor releases whatever Finish has not.
 */
#include "mp3_writer.h"

#include <algorithm>

#include "synth.h"

Mp3Encoder::~Mp3Encoder()
{
    if (gf_) lame_close(gf_);
    if (file_) std::fclose(file_);
}

bool Mp3Encoder::Open(const std::string& path, std::string* error)
{
    gf_ = lame_init();
    if (!gf_) return *error = "cannot start the MP3 encoder", false;
    lame_set_in_samplerate(gf_, kSampleRate);
    lame_set_out_samplerate(gf_, kSampleRate);
    lame_set_num_channels(gf_, 2);
    lame_set_mode(gf_, JOINT_STEREO);
    lame_set_brate(gf_, 192);
    lame_set_quality(gf_, 7);
    lame_set_bWriteVbrTag(gf_, 1);
    if (lame_init_params(gf_) < 0) return *error = "the MP3 encoder refused its settings", false;
    // The file is opened for reading as well, since lame_mp3_tags_fid goes back to the start of
    // the file to fill in the tag frame that bWriteVbrTag reserves.
    file_ = std::fopen(path.c_str(), "w+b");
    if (!file_) return *error = "cannot write " + path, false;
    path_ = path;
    return true;
}

bool Mp3Encoder::Write(const int16_t* pcm, size_t frames)
{
    for (size_t at = 0; at < frames && ok_; at += kChunkFrames) {
        const int n = static_cast<int>(std::min(kChunkFrames, frames - at));
        // pcm holds two samples per frame, hence the offset at * 2.
        const int bytes = lame_encode_buffer_interleaved(gf_, const_cast<short*>(pcm + at * 2), n, out_.data(),
                                                         static_cast<int>(out_.size()));
        ok_ =
            bytes >= 0 && std::fwrite(out_.data(), 1, static_cast<size_t>(bytes), file_) == static_cast<size_t>(bytes);
    }
    return ok_;
}

bool Mp3Encoder::Finish(std::string* error)
{
    if (ok_) {
        const int bytes = lame_encode_flush(gf_, out_.data(), static_cast<int>(out_.size()));
        ok_ =
            bytes >= 0 && std::fwrite(out_.data(), 1, static_cast<size_t>(bytes), file_) == static_cast<size_t>(bytes);
    }
    if (ok_) lame_mp3_tags_fid(gf_, file_);
    ok_ = std::fclose(file_) == 0 && ok_;
    // Cleared so the destructor does not close the file a second time.
    file_ = nullptr;
    if (!ok_) *error = "writing " + path_ + " failed";
    return ok_;
}
