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
    int pitch = 0;           // MIDI note number for the pitched voices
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

// Renders one note additively into the frames [windowFrom, windowBelow) of
// the buffer; the note is always computed from its start, so splitting the
// song into windows does not change a sample. Every note draws its noise
// from its own seed.
void RenderNote(const Note& note, uint32_t seed, StereoBuffer& out, size_t windowFrom, size_t windowBelow);

// A small stereo room: four combs and two all-passes per side.
void AddReverb(const StereoBuffer& send, StereoBuffer& out, float wet);

// Ping-pong echo of `delaySeconds`, feeding back `feedback`.
void AddEcho(StereoBuffer& bus, double delaySeconds, float feedback, float wet);
