#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kSampleRate = 44100;

enum class Voice { Kick, Clap, Hat, OpenHat, Bass, Pad, Arp, Lead, Stab, Hit, Crash, Riser, Impact, Stutter };

// One sounding event. Times in seconds of the song.
struct Note {
    double time;
    double length;
    Voice voice;
    int pitch = 0; // MIDI note number for the pitched voices
    float velocity = 1.0f;
    float brightness = 1.0f; // filter opening, 0..1
    float pan = 0.0f;        // -1 left .. 1 right
};

// Interleaved stereo float buffer.
struct StereoBuffer {
    std::vector<float> samples;
    explicit StereoBuffer(size_t frames = 0) : samples(frames * 2, 0.0f) {}
    size_t frames() const { return samples.size() / 2; }
};

// Renders the part of one note that falls in the song frames [windowFrom,
// windowBelow) additively into `out`, whose first frame is windowFrom. The
// note is always computed from its start, so splitting the song into windows
// does not change a sample. Every note draws its noise from its own seed.
void RenderNote(const Note& note, uint32_t seed, StereoBuffer& out, size_t windowFrom, size_t windowBelow);

// A small stereo room: four combs and two all-passes per side. Keeps its
// state between calls, so a song can be fed to it in consecutive pieces.
class Reverb {
public:
    Reverb();
    // Adds the room's answer to `send` into `out`, scaled by `wet`.
    void Process(const StereoBuffer& send, StereoBuffer& out, float wet);

private:
    std::vector<float> combs_[2][4], allpasses_[2][2];
    size_t combAt_[2][4] = {}, allpassAt_[2][2] = {};
    float damp_[2][4] = {};
};

// Ping-pong echo of `delaySeconds`, feeding back `feedback`; keeps its state
// between calls like Reverb.
class Echo {
public:
    explicit Echo(double delaySeconds);
    void Process(StereoBuffer& bus, float feedback, float wet);

private:
    std::vector<float> left_, right_;
    size_t at_ = 0;
};
