#include "shell/show_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/music_player.h"
#include "platform/ticks.h"

namespace {
// A held clock's tick counter reads TickBaseMs plus the moment in whole
// milliseconds, and tick time is read from it as from a running counter:
// (ticks x 0.001 - start) in double precision, with the start at
// TickSeconds(TickBaseMs). Every frame drawn at a held moment goes through
// exactly this arithmetic, so a moment renders to the same bits each time.
constexpr uint32_t TickBaseMs = 1000;

uint32_t TicksAtMusicTime(double seconds)
{
    const double ms = std::floor(seconds * 1000.0 + 0.5);
    return TickBaseMs + static_cast<uint32_t>(ms > 0.0 ? std::fmin(ms, 4.0e9) : 0.0);
}

// A byte position in seconds, exactly: where a clock paused there holds.
double SecondsAtBytes(uint64_t bytes)
{
    return static_cast<double>(bytes) / BytesPerSecond;
}

struct ClockState {
    bool held = true;
    double heldSeconds = 0.0;        // the moment a held clock stands at
    uint32_t heldTicks = TickBaseMs; // and its tick counter
    float tickStart = 1.0f;          // tick seconds at which tickTime was 0 (single precision, as the show keeps it)
    std::shared_ptr<const SongPcm> song; // what plays, and what the level is read from
    std::unique_ptr<MusicPlayer> player; // a playing clock's sound
    std::string soundError;              // why the sound is off, once said
};
ClockState state; // held at 0 until told otherwise

uint64_t SongBytes()
{
    return state.song ? state.song->frames() * BytesPerFrame : 0;
}

float HeldTickTime()
{
    return static_cast<float>(state.heldTicks * 0.001 - state.tickStart);
}

// Plays the song from `seconds` on, with tickTime running on from `tickTime`.
void Play(double seconds, float tickTime)
{
    state.held = false;
    const uint64_t startByte = BytesAtSeconds(seconds);
    // The audio output must open for the song to be heard; without it the
    // position still advances at the same rate.
    state.player = std::make_unique<MusicPlayer>();
    std::string error;
    if (state.player->play(state.song, startByte, &error) || !state.song) {
        state.soundError.clear();
    } else if (error != state.soundError) {
        // Said once: every seek, pause and resume plays again from a new moment.
        std::fprintf(stderr, "vexilor: %s; the show runs without sound\n", error.c_str());
        state.soundError = error;
    }
    state.tickStart = TickSeconds(TickMilliseconds()) - tickTime;
}
}

ShowTime ShowClockNow()
{
    ShowTime now;
    now.musicTime = MusicTimeFromBytes(MusicPosition());
    const uint32_t ticks = state.held ? state.heldTicks : TickMilliseconds();
    now.tickTime = static_cast<float>(ticks * 0.001 - state.tickStart);
    return now;
}

void HoldShowClockAt(double seconds)
{
    state.player.reset();
    state.held = true;
    state.heldSeconds = seconds;
    state.heldTicks = TicksAtMusicTime(seconds);
    state.tickStart = TickSeconds(TickBaseMs);
}

void PlayShowClockFrom(double seconds)
{
    Play(seconds, static_cast<float>(seconds));
}

void PauseShowClock()
{
    if (!state.held) HoldShowClockAt(SecondsAtBytes(MusicPosition()));
}

void ResumeShowClock()
{
    if (state.held) Play(state.heldSeconds, HeldTickTime());
}

bool ShowClockHeld()
{
    return state.held;
}

void SetShowClockSong(std::shared_ptr<const SongPcm> song)
{
    const ShowTime now = ShowClockNow();
    const double seconds = SecondsAtBytes(MusicPosition());
    state.song = std::move(song);
    state.soundError.clear();
    if (!state.held) Play(seconds, now.tickTime);
}

uint64_t MusicPosition()
{
    if (state.held) return LoopedPosition(0, BytesAtSeconds(state.heldSeconds), SongBytes());
    return state.player->position();
}

uint32_t MusicLevel()
{
    if (state.held) return state.song ? LeftPeakBefore(*state.song, MusicPosition()) : 0;
    return state.player->level();
}

uint64_t BytesAtSeconds(double seconds)
{
    if (!(seconds > 0.0)) return 0;
    // Far beyond any song (and any 64-bit position): saturate instead of overflowing.
    constexpr double MostFrames = 1e15;
    const double frames = std::min(std::round(seconds * 44100.0), MostFrames);
    return static_cast<uint64_t>(frames) * BytesPerFrame;
}

float MusicTimeFromBytes(uint64_t bytes)
{
    // 1/176400, as the single-precision constant the show multiplies by.
    constexpr float SecondsPerByte = 5.668934e-06f;
    return static_cast<float>(static_cast<double>(bytes) * SecondsPerByte);
}

float TickSeconds(uint32_t ticks)
{
    return static_cast<float>(ticks * 0.001);
}
