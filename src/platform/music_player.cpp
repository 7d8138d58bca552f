/*
 * Plays a decoded song in a loop through an SDL audio device and reports the byte position being
 * heard. play() opens the device with Fill as its callback; Fill runs on the audio thread, copies
 * from a looped cursor and records how many bytes it has handed over and when. heardBytes() turns
 * that pair, or without a device the time since play(), into bytes heard, which position() folds
 * into the song and level() reads peaks from; stop() freezes that count before closing the device.
 */
#include "platform/music_player.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "base/song_pcm.h"

namespace {
// About 23 ms a buffer: short enough for the clock, long enough not to starve.
constexpr Uint16 BufferFrames = 1024;

uint64_t Counter()
{
    return SDL_GetPerformanceCounter();
}

uint64_t CounterToBytes(uint64_t ticks)
{
    // Ticks become whole frames at 44100 per second, then bytes: half a second of counter ticks is
    // 22050 frames.
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t frames =
        static_cast<uint64_t>(static_cast<double>(ticks) * 44100.0 / static_cast<double>(frequency));
    return frames * BytesPerFrame;
}
}

MusicPlayer::~MusicPlayer()
{
    stop();
}

bool MusicPlayer::play(std::shared_ptr<const SongPcm> song, uint64_t startByte, std::string* error)
{
    stop();
    song_ = std::move(song);
    songBytes_ = song_ ? song_->samples.size() * sizeof(int16_t) : 0;
    songBytes_ -= songBytes_ % BytesPerFrame;
    // The start is rounded down to a whole frame and wrapped into the song: with 4-byte frames and
    // a 1000-byte song, 2003 becomes 2000 and then 0.
    startByte_ = songBytes_ ? (startByte - startByte % BytesPerFrame) % songBytes_ : startByte;
    fedBytes_ = 0;
    fedCounter_ = 0;
    lastHeard_ = 0;
    stopped_ = false;

    // The silent clock starts once the device has failed: opening one can take
    // most of a second before it fails, and that time was not heard.
    auto silent = [&](const std::string& why) {
        if (error) *error = why;
        startCounter_ = Counter();
        return false;
    };
    if (songBytes_ == 0) return silent("no song to play");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(std::string("no audio output (") + SDL_GetError() + ")");
    audioStarted_ = true;

    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = BufferFrames;
    wanted.callback = &MusicPlayer::Fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        const std::string why = std::string("no audio output (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioStarted_ = false;
        return silent(why);
    }
    // The size of one buffer the device actually got, in bytes, used by heardBytes() as the amount
    // still queued.
    bufferBytes_ = static_cast<uint64_t>(obtained.samples) * BytesPerFrame;
    startCounter_ = Counter();
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void MusicPlayer::Fill(void* userdata, uint8_t* stream, int length)
{
    auto* player = static_cast<MusicPlayer*>(userdata);
    // The device is opened only after a non-empty song was found, so song_ and songBytes_ are set
    // whenever this runs.
    const auto* source = reinterpret_cast<const uint8_t*>(player->song_->samples.data());
    const uint64_t fed = player->fedBytes_.load(std::memory_order_relaxed);
    uint64_t cursor = LoopedPosition(player->startByte_, fed, player->songBytes_);
    int written = 0;
    while (written < length) {
        // Copies at most up to the song's end, then wraps the cursor to 0, so a request longer
        // than the song loops more than once.
        const uint64_t chunk = std::min<uint64_t>(static_cast<uint64_t>(length - written), player->songBytes_ - cursor);
        std::memcpy(stream + written, source + cursor, chunk);
        written += static_cast<int>(chunk);
        cursor = (cursor + chunk) % player->songBytes_;
    }
    player->fedBytes_.store(fed + static_cast<uint64_t>(length), std::memory_order_relaxed);
    // heardBytes() reads both values under the device lock, which keeps this callback from running
    // meanwhile, so it sees a matching pair.
    player->fedCounter_.store(Counter(), std::memory_order_relaxed);
}

// Bytes heard since play(): the buffers handed to the device minus the one
// still queued, advanced by the time since the last hand-over and never past
// what was handed over. Without a device, the time since play().
uint64_t MusicPlayer::heardBytes()
{
    if (stopped_) return stoppedAt_;
    uint64_t heard = 0;
    if (device_ != 0) {
        SDL_LockAudioDevice(device_);
        const uint64_t fed = fedBytes_.load(std::memory_order_relaxed);
        const uint64_t fedCounter = fedCounter_.load(std::memory_order_relaxed);
        SDL_UnlockAudioDevice(device_);
        if (fed > 0) {
            // The last buffer handed over counts as not yet heard; time since the hand-over is
            // added to the rest and capped at all that was fed.
            const uint64_t base = fed > bufferBytes_ ? fed - bufferBytes_ : 0;
            heard = std::min(fed, base + CounterToBytes(Counter() - fedCounter));
        }
    } else {
        heard = CounterToBytes(Counter() - startCounter_);
    }
    // Kept from decreasing, so the position never steps back between calls when a new hand-over
    // lowers the estimate.
    lastHeard_ = std::max(lastHeard_, heard);
    return lastHeard_;
}

uint64_t MusicPlayer::position()
{
    return LoopedPosition(startByte_, heardBytes(), songBytes_);
}

uint32_t MusicPlayer::level()
{
    if (!song_ || songBytes_ == 0) return 0;
    return LeftPeakBefore(*song_, position());
}

void MusicPlayer::stop()
{
    if (!stopped_) {
        // The heard count is taken while the device still runs, so position() holds there
        // afterwards.
        stoppedAt_ = heardBytes();
        stopped_ = true;
    }
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (audioStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioStarted_ = false;
    }
}
