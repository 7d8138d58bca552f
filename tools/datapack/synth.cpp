/*
 * Synthesizes the song's sounds and its shared effects. RenderNote rebuilds a fresh set of
 * oscillators, filters and decays for every call, seeded from `seed`, and runs them sample by
 * sample from the note's start, so the same note and seed always give the same samples. The kick
 * waveform is the one exception: it is built once and then read back. Reverb and Echo keep their
 * delay lines and write positions between calls, so each must be fed consecutive buffers in song
 * order.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

double NoteFrequency(double pitch)
{
    // Converts a MIDI note number to Hz: 69 gives 440, 81 gives 880, and 57 gives 220.
    return 440.0 * std::pow(2.0, (pitch - 69.0) / 12.0);
}

struct Noise {
    uint32_t state;
    // The seed is scrambled before use, so that neighbouring seeds such as 1 and 2 start from
    // unrelated states.
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 0x9e3779b9u) {}
    float Next()
    {
        // Xorshift step with shifts of 13, 17 and 5.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state onto roughly -1..1: 0 gives -1 and 2^31 gives 0.
        return static_cast<float>(state) * (2.0f / 4294967296.0f) - 1.0f;
    }
};

// Band-limited sawtooth (polyBLEP), phase in 0..1.
struct Saw {
    double phase = 0.0;
    float Next(double frequency)
    {
        // dt is the phase advance per sample: 441 Hz gives 0.01. The single subtraction below only
        // wraps correctly while dt stays below 1.
        const double dt = frequency / kSampleRate;
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        double value = 2.0 * phase - 1.0;
        // Near the wrap, a polynomial is subtracted over one sample on either side of the jump,
        // softening the step that would otherwise alias.
        if (phase < dt) {
            const double t = phase / dt;
            value -= t + t - t * t - 1.0;
        } else if (phase > 1.0 - dt) {
            const double t = (phase - 1.0) / dt;
            value -= t * t + t + t + 1.0;
        }
        return static_cast<float>(value);
    }
};

// State-variable filter (topology-preserving form).
struct Filter {
    float ic1 = 0, ic2 = 0;
    float g = 0, k = 1, a1 = 0, a2 = 0, a3 = 0;
    void Set(float cutoff, float resonance)
    {
        // The clamp keeps cutoff between 20 and 19845 Hz, so the tan argument stays below pi/2 and
        // g stays finite.
        cutoff = std::clamp(cutoff, 20.0f, kSampleRate * 0.45f);
        g = static_cast<float>(std::tan(3.141592653589793 * cutoff / kSampleRate));
        // Resonance 0 gives k = 2, which is fully damped; resonance 1 gives k = 0, which is
        // undamped.
        k = 2.0f - 2.0f * resonance;
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    // Returns low-pass; band and high-pass through the pointers.
    float Run(float x, float* band = nullptr, float* high = nullptr)
    {
        // ic1 and ic2 are the two integrators' states, so Run must be called once per sample, in
        // order, for the output to be continuous.
        const float v3 = x - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        if (band) *band = v1;
        if (high) *high = x - k * v1 - v2;
        return v2;
    }
};

// exp(-t / seconds), advanced one sample per call without calling exp.
struct Decay {
    double value = 1.0;
    double factor = 0.0;
    double Next(double seconds)
    {
        // The factor is fixed on the first call, and later `seconds` arguments are ignored. Each
        // Decay therefore serves exactly one time constant, which is why voices keep several of
        // them.
        if (factor == 0.0) factor = std::exp(-1.0 / (seconds * kSampleRate));
        const double v = value;
        value *= factor;
        // Returns the value before stepping, so the first call yields 1.
        return v;
    }
};

float Attack(double t, double seconds)
{
    // Linear ramp from 0 to 1: t = 0.0015 with seconds = 0.003 gives 0.5.
    return t >= seconds ? 1.0f : static_cast<float>(t / seconds);
}

// Linear release after the note's length.
float Release(double t, double length, double seconds)
{
    if (t <= length) return 1.0f;
    // After `length`, falls linearly to 0 over `seconds`, then stays at 0.
    return std::max(0.0f, static_cast<float>(1.0 - (t - length) / seconds));
}

double Tail(Voice voice)
{
    switch (voice) {
    case Voice::Pad: return 1.2;
    case Voice::Crash: return 2.5;
    case Voice::Impact: return 2.0;
    case Voice::Lead: return 0.3;
    case Voice::Bass: return 0.05;
    case Voice::Hat: return 0.2;
    case Voice::OpenHat: return 1.0;
    case Voice::Clap: return 0.5;
    case Voice::Arp: return 0.4;
    case Voice::Stab: return 0.6;
    default: return 0.6;
    }
}

// Every kick is the same drum, so its waveform is made once: a sine swept
// down from 164 Hz to 44 Hz with a click of noise, driven into a soft clip.
const std::vector<float>& KickShape()
{
    // A function-local static, so the lambda runs only on the first call. The buffer holds
    // Tail(Voice::Kick) = 0.6 s, which is 26460 samples.
    static const std::vector<float> shape = [] {
        std::vector<float> samples(static_cast<size_t>(Tail(Voice::Kick) * kSampleRate));
        Noise noise(1);
        Decay pitch, body, click;
        double phase = 0.0;
        for (size_t i = 0; i < samples.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            // The frequency is 44 Hz plus 120 Hz times a 30 ms decay, so it starts at 164 Hz.
            phase += kTwoPi * (44.0 + 120.0 * pitch.Next(0.03)) / kSampleRate;
            // The (1 - t/0.6) factor fades the tone to zero exactly at the end of the 0.6 s
            // buffer.
            const float tone = static_cast<float>(std::sin(phase) * body.Next(0.18) * (1.0 - t / 0.6));
            const float tick = noise.Next() * static_cast<float>(click.Next(0.002)) * 0.3f;
            samples[i] = std::tanh(1.6f * (tone + tick));
        }
        return samples;
    }();
    return shape;
}

} // namespace

void RenderNote(const Note& note, uint32_t seed, StereoBuffer& out, size_t windowFrom, size_t windowBelow)
{
    // The start frame is rounded: time 1.0 s gives frame 44100.
    const size_t start = static_cast<size_t>(std::llround(note.time * kSampleRate));
    const size_t count = static_cast<size_t>((note.length + Tail(note.voice)) * kSampleRate);
    // Caps the window at the frames `out` actually holds, so no write runs past the buffer.
    windowBelow = std::min(windowBelow, windowFrom + out.frames());
    if (start >= windowBelow || start + count <= windowFrom) return;
    const size_t end = std::min(windowBelow, start + count);
    const double frequency = NoteFrequency(note.pitch);
    // Constant-power pan: pan 0 gives about 0.707 on each side, and pan 1 gives left 0, right 1.
    const float panLeft = std::sqrt(0.5f * (1.0f - note.pan)), panRight = std::sqrt(0.5f * (1.0f + note.pan));

    Noise noise(seed);
    Saw saws[4];
    // Each saw starts at a seed-dependent phase in 0..1, so stacked saws are not aligned, yet the
    // same seed repeats exactly.
    for (int i = 0; i < 4; ++i) saws[i].phase = 0.5 * (noise.Next() + 1.0);
    Filter filters[2];
    Decay decays[3];
    double phase = 0.0;
    float stereoSpread = 0.0f;

    for (size_t i = start; i < end; ++i) {
        const double t = static_cast<double>(i - start) / kSampleRate;
        // Moving cutoffs are recomputed only on frames 0, 32, 64 and so on of the note, and held
        // in between.
        const bool retune = ((i - start) & 31) == 0;
        float left = 0.0f, right = 0.0f, mono = 0.0f;
        switch (note.voice) {
        case Voice::Kick: mono = KickShape()[i - start]; break;
        case Voice::Clap: {
            if (retune || i == start) filters[0].Set(1300.0f, 0.35f);
            float band;
            filters[0].Run(noise.Next(), &band);
            // During the first 20 ms the envelope restarts every 9.5 ms (bursts at 0, 9.5 and 19
            // ms) with a 4 ms decay. After that there is one 0.11 s decay counted from 20 ms: t =
            // 0.012 gives since = 0.0025.
            const double since = t < 0.02 ? std::fmod(t, 0.0095) : t - 0.02;
            const float env = static_cast<float>(std::exp(-since / (t < 0.02 ? 0.004 : 0.11)));
            phase += kTwoPi * 190.0 / kSampleRate;
            mono = band * env * 2.2f + static_cast<float>(std::sin(phase) * decays[0].Next(0.045)) * 0.35f;
            break;
        }
        case Voice::Hat:
        case Voice::OpenHat: {
            if (i == start) filters[0].Set(7500.0f, 0.1f);
            float high;
            filters[0].Run(noise.Next(), nullptr, &high);
            // Closed and open hats differ only in this decay: 30 ms against 0.2 s.
            const double decay = note.voice == Voice::Hat ? 0.03 : 0.2;
            mono = high * static_cast<float>(decays[0].Next(decay));
            break;
        }
        case Voice::Bass: {
            if (retune)
                filters[0].Set(static_cast<float>(150.0 + 1600.0 * note.brightness * std::exp(-t / 0.07)), 0.45f);
            const float osc = saws[0].Next(frequency) * 0.6f + saws[1].Next(frequency * 1.005) * 0.4f;
            phase += kTwoPi * frequency / kSampleRate;
            const float sub = static_cast<float>(std::sin(phase)) * 0.6f;
            mono = (filters[0].Run(osc) + sub) * Attack(t, 0.003) * Release(t, note.length, 0.03);
            break;
        }
        case Voice::Pad: {
            if (retune) {
                // A slow sine, phase-offset by seed % 7, moves the cutoff by up to 20%.
                const float wobble = static_cast<float>(std::sin(t * 0.9 + seed % 7));
                const float cutoff = 300.0f + 2600.0f * note.brightness * (1.0f + 0.2f * wobble);
                filters[0].Set(cutoff, 0.2f);
                // The right filter sits 5% higher so the two channels differ.
                filters[1].Set(cutoff * 1.05f, 0.2f);
            }
            const float a = saws[0].Next(frequency * 0.9954), b = saws[1].Next(frequency),
                        c = saws[2].Next(frequency * 1.0046), d = saws[3].Next(frequency * 0.5);
            const float env = std::min(Attack(t, 0.7), 1.0f) * Release(t, note.length, 1.1);
            // Pad and Crash write left and right directly and leave mono at 0, so note.pan does
            // not apply to them.
            left = filters[0].Run(a + b * 0.7f + d * 0.4f) * env * 0.3f;
            right = filters[1].Run(c + b * 0.7f + d * 0.4f) * env * 0.3f;
            break;
        }
        case Voice::Arp: {
            if (retune)
                filters[0].Set(static_cast<float>(350.0 + 3200.0 * note.brightness * std::exp(-t / 0.09)), 0.5f);
            // Two saws at the same frequency but different start phases subtract to a pulse, whose
            // width depends on that phase gap.
            const float pulse = saws[0].Next(frequency) - saws[1].Next(frequency);
            mono =
                filters[0].Run(pulse) * static_cast<float>(decays[0].Next(0.16)) * Release(t, note.length, 0.05) * 0.7f;
            break;
        }
        case Voice::Lead: {
            if (retune) filters[0].Set(1200.0f + 2400.0f * note.brightness, 0.3f);
            const double vibrato =
                1.0 + 0.004 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, std::max(0.0, (t - 0.15) * 4));
            const float osc =
                saws[0].Next(frequency * vibrato) * 0.5f + saws[1].Next(frequency * vibrato * 1.003) * 0.5f +
                (saws[2].Next(frequency * vibrato * 2.0) - saws[3].Next(frequency * vibrato * 2.0)) * 0.15f;
            mono = filters[0].Run(osc) * Attack(t, 0.012) * Release(t, note.length, 0.2) * 0.55f;
            break;
        }
        case Voice::Stab: {
            if (retune)
                filters[0].Set(static_cast<float>(500.0 + 5000.0 * note.brightness * std::exp(-t / 0.12)), 0.35f);
            const float osc = saws[0].Next(frequency * 0.997) + saws[1].Next(frequency * 1.003) +
                              saws[2].Next(frequency * 2.0) * 0.3f;
            mono =
                filters[0].Run(osc) * static_cast<float>(decays[0].Next(0.22)) * Release(t, note.length, 0.1) * 0.35f;
            break;
        }
        case Voice::Hit: {
            if (i == start) filters[0].Set(2600.0f, 0.5f);
            float band;
            filters[0].Run(noise.Next(), &band);
            // Pitch sweeps from 150 Hz down toward 60 Hz. Each of the three decays keeps its own
            // time constant.
            const double f = 60.0 + 90.0 * decays[0].Next(0.05);
            phase += kTwoPi * f / kSampleRate;
            mono = band * static_cast<float>(decays[1].Next(0.14)) * 1.8f +
                   static_cast<float>(std::sin(phase) * decays[2].Next(0.25)) * 0.8f;
            break;
        }
        case Voice::Crash: {
            if (i == start) {
                filters[0].Set(5000.0f, 0.1f);
                filters[1].Set(5200.0f, 0.1f);
            }
            float highLeft, highRight;
            // Two separate noise draws per sample through slightly different filters give
            // uncorrelated left and right channels.
            filters[0].Run(noise.Next(), nullptr, &highLeft);
            filters[1].Run(noise.Next(), nullptr, &highRight);
            const float env = static_cast<float>(decays[0].Next(0.7)) * Attack(t, 0.002);
            left = highLeft * env * 0.6f;
            right = highRight * env * 0.6f;
            break;
        }
        case Voice::Riser: {
            const double progress = std::min(1.0, t / note.length);
            // Cutoff rises from 300 Hz to 9000 Hz at progress 1; progress 0.5 gives about 1643 Hz.
            if (retune) filters[0].Set(static_cast<float>(300.0 * std::pow(30.0, progress)), 0.6f);
            float band;
            filters[0].Run(noise.Next(), &band);
            // Loudness grows as progress squared, and the whole tail after the length is silent.
            const float env = t < note.length ? static_cast<float>(progress * progress) : 0.0f;
            // Sweeps the sound between the sides at 3 Hz through the pan step below.
            stereoSpread = 0.3f * static_cast<float>(std::sin(kTwoPi * 3.0 * t));
            mono = band * env * 1.4f;
            break;
        }
        case Voice::Impact: {
            // Pitch falls from 90 Hz toward 30 Hz.
            const double f = 30.0 + 60.0 * decays[0].Next(0.15);
            phase += kTwoPi * f / kSampleRate;
            if (i == start) filters[0].Set(400.0f, 0.1f);
            const float rumble = filters[0].Run(noise.Next()) * static_cast<float>(decays[1].Next(0.4));
            mono = static_cast<float>(std::sin(phase) * decays[2].Next(0.6)) * 0.9f + rumble * 0.8f;
            break;
        }
        case Voice::Stutter: {
            // A chord with noise on top, chopped faster and faster, held
            // open for its last fifth of a second and then cut dead.
            const double period = 0.12 * (1.0 - 0.6 * std::min(1.0, t / note.length));
            const double within = std::fmod(t, period) / period;
            // Inside each period the first 60% plays at full level and the rest at 0.15. For
            // example, with period 0.12, t = 0.09 sits at 0.75 and is attenuated.
            const double gate = within < 0.6 || t > note.length - 0.2 ? 1.0 : 0.15;
            if (retune) filters[0].Set(static_cast<float>(800.0 + 4000.0 * within), 0.5f);
            const float osc = saws[0].Next(frequency) + saws[1].Next(frequency * 1.5) + saws[2].Next(frequency * 2.0);
            mono = (filters[0].Run(osc) * 0.35f + noise.Next() * 0.25f) * static_cast<float>(gate) *
                   (t < note.length ? 1.0f : 0.0f);
            break;
        }
        }
        // A mono voice is spread by the pan gains, shifted by the Riser's stereoSpread.
        if (mono != 0.0f) {
            left += mono * (panLeft - stereoSpread * 0.5f);
            right += mono * (panRight + stereoSpread * 0.5f);
        }
        // Frames before the window are computed only to advance the voice's state, then dropped.
        if (i < windowFrom) continue;
        out.samples[(i - windowFrom) * 2] += left * note.velocity;
        out.samples[(i - windowFrom) * 2 + 1] += right * note.velocity;
    }
}

Reverb::Reverb()
{
    static const int combLengths[2][4] = {{1557, 1617, 1491, 1422}, {1580, 1640, 1514, 1445}};
    static const int allpassLengths[2][2] = {{556, 441}, {579, 464}};
    for (int side = 0; side < 2; ++side) {
        // Comb buffers are allocated at twice the listed lengths. Each right-side length is 23
        // samples longer than the left's.
        for (int c = 0; c < 4; ++c) combs_[side][c].assign(static_cast<size_t>(combLengths[side][c]) * 2, 0.0f);
        for (int a = 0; a < 2; ++a) allpasses_[side][a].assign(static_cast<size_t>(allpassLengths[side][a]), 0.0f);
    }
}

void Reverb::Process(const StereoBuffer& send, StereoBuffer& out, float wet)
{
    const size_t frames = std::min(send.frames(), out.frames());
    // Each side runs over the whole buffer on its own, since the two sides share no state.
    for (int side = 0; side < 2; ++side) {
        for (size_t i = 0; i < frames; ++i) {
            const float input = send.samples[i * 2 + side] * 0.2f;
            float sum = 0.0f;
            for (int c = 0; c < 4; ++c) {
                std::vector<float>& line = combs_[side][c];
                size_t& at = combAt_[side][c];
                const float delayed = line[at];
                // A one-pole low-pass in each comb's feedback path damps the highs on every pass.
                damp_[side][c] = delayed * 0.7f + damp_[side][c] * 0.3f;
                // A feedback of 0.86 keeps the comb's loop gain below 1, so it dies away.
                line[at] = input + damp_[side][c] * 0.86f;
                if (++at == line.size()) at = 0;
                sum += delayed;
            }
            for (int a = 0; a < 2; ++a) {
                std::vector<float>& line = allpasses_[side][a];
                size_t& at = allpassAt_[side][a];
                const float delayed = line[at];
                // Schroeder all-pass: stores input plus half the delayed sample, and outputs
                // delayed minus input.
                line[at] = sum + delayed * 0.5f;
                sum = delayed - sum;
                if (++at == line.size()) at = 0;
            }
            // Adds only the wet signal; whatever is already in `out` stays.
            out.samples[i * 2 + side] += sum * wet;
        }
    }
}

// The delay is in whole samples: 0.48 s gives 21168.
Echo::Echo(double delaySeconds)
    : left_(static_cast<size_t>(delaySeconds * kSampleRate), 0.0f), right_(left_.size(), 0.0f)
{}

void Echo::Process(StereoBuffer& bus, float feedback, float wet)
{
    for (size_t i = 0; i < bus.frames(); ++i) {
        const float dryLeft = bus.samples[i * 2], dryRight = bus.samples[i * 2 + 1];
        const float echoLeft = left_[at_], echoRight = right_[at_];
        // Ping-pong: each side feeds the other.
        left_[at_] = (dryLeft + dryRight) * 0.5f + echoRight * feedback;
        right_[at_] = echoLeft * feedback;
        if (++at_ == left_.size()) at_ = 0;
        // The dry signal passes through unchanged, with the echo added on top.
        bus.samples[i * 2] = dryLeft + echoLeft * wet;
        bus.samples[i * 2 + 1] = dryRight + echoRight * wet;
    }
}
