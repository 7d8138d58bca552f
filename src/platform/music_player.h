#pragma once
// Plays a decoded song looping through the audio device and tells how far it
// has played. Without an audio device it keeps the same time on a silent clock.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "base/song_pcm.h"

class MusicPlayer {
public:
    MusicPlayer() = default;
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Starts `song` (null or empty: nothing to hear, the clock still runs) at
    // byte `startByte`. True when an audio device plays it; false means the
    // silent clock keeps time, with the reason in *error.
    bool play(std::shared_ptr<const SongPcm> song, uint64_t startByte, std::string* error);

    // Byte position in the song of what is being heard now, back to 0 at each loop.
    uint64_t position();

    // The left channel's peak (0..32768) over the most recently heard 20 ms.
    uint32_t level();

    // Stops the sound; the position stays where it was.
    void stop();

private:
    static void Fill(void* player, uint8_t* stream, int length);
    uint64_t heardBytes();

    std::shared_ptr<const SongPcm> song_;
    uint64_t songBytes_ = 0;
    uint64_t startByte_ = 0;
    uint32_t device_ = 0;
    bool audioStarted_ = false;
    uint64_t bufferBytes_ = 0;
    uint64_t startCounter_ = 0;
    uint64_t lastHeard_ = 0;
    bool stopped_ = true;
    uint64_t stoppedAt_ = 0;
    // Written by the audio thread.
    std::atomic<uint64_t> fedBytes_{0};
    std::atomic<uint64_t> fedCounter_{0};
};
