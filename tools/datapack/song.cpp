/*
 * Composes the default song as a list of notes and renders it to MP3. ArrangeSong walks bars 0 to
 * 101, choosing instruments by the segment each bar falls in, then adds section cuts, risers and
 * stutters at fixed times. WriteSong renders that list in four-bar stretches on four worker
 * threads, mixes the stretches strictly in order through echo, kick ducking, reverb, the closing
 * fade and a tanh limiter, and hands the 16-bit result to a separate encoding thread. One mutex
 * and one condition variable coordinate all three sides.
 */
#include "song.h"

#include "mp3_writer.h"
#include "sequencer/timeline.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

// Bars where the show's segments begin (segment n starts at kSegmentBar[n-1]).
constexpr int kSegmentBar[] = {0, 16, 32, 36, 44, 46, 54, 62, 63, 71, 73, 81, 97};
// Closes segment 13, which starts at bar 97, so the song has bars 0 to 101.
constexpr int kLastBar = 102;

double At(int bar, double beat)
{
    // Fractional beats give sixteenths and eighths; beat 3.5 is the last eighth of the bar.
    return bar * kBarSeconds + beat * kBeatSeconds;
}

bool InSegment(int bar, int segment)
{
    // Segments are numbered from 1; segment 13 has no following entry in kSegmentBar and runs to
    // kLastBar. Segment 2, for example, holds bars 16 to 31.
    const int from = kSegmentBar[segment - 1];
    const int below = segment < 13 ? kSegmentBar[segment] : kLastBar;
    return bar >= from && bar < below;
}

// A minor: Am, F, C, G, two bars each.
struct Chord {
    // Pitch numbers follow ParsePitch, where A4 is 69, so the Am bass root 45 is A2 and its pad is
    // A3, C4, E4, A4.
    int bassRoot;
    int pad[4];
};
const Chord kChords[4] = {
    {45, {57, 60, 64, 69}},
    {41, {53, 57, 60, 65}},
    {36, {55, 60, 64, 67}},
    {43, {55, 59, 62, 67}},
};
const Chord& ChordOf(int bar)
{
    // Bars 8 and 9 wrap back to the first chord, so the cycle repeats every eight bars.
    return kChords[(bar / 2) % 4];
}

// Lead phrases, one per chord: "note:eighths", "-" rests.
const char* const kLeadPhrases[2][4] = {
    {"E5:3 D5:1 C5:2 A4:2 C5:2 D5:2 E5:4", "F5:3 E5:1 C5:2 A4:2 C5:4 A4:2 G4:2",
     "G5:3 E5:1 C5:2 E5:2 G5:2 A5:2 G5:2 E5:2", "D5:3 B4:1 G4:2 B4:2 D5:4 E5:4"},
    {"A5:2 G5:2 E5:2 C5:2 E5:4 -:2 D5:2", "C5:2 A4:2 C5:2 F5:2 E5:4 -:2 C5:2", "E5:2 G5:2 C6:4 B5:2 G5:2 E5:4",
     "D5:2 G5:2 B5:4 A5:2 G5:2 D5:2 B4:2"},
};

int ParsePitch(const std::string& name)
{
    static const int offsets[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    // Reads only an uppercase A to G, an optional sharp and a one-digit octave; "C6" gives 12·7 +
    // 0 = 84 and "F#4" gives 12·5 + 5 + 1 = 66.
    const int letter = offsets[name[0] - 'A'];
    size_t at = 1;
    int accidental = 0;
    if (name[at] == '#') accidental = 1, ++at;
    const int octave = name[at] - '0';
    return 12 * (octave + 1) + letter + accidental;
}

struct Arranger {
    std::vector<Note> notes;

    void Add(double time, double length, Voice voice, int pitch, float velocity, float brightness = 1.0f,
             float pan = 0.0f)
    {
        // Every note passes through here; percussion uses length 0 and pitch 0, and notes are
        // appended in call order, not sorted by time.
        Note n{time, length, voice};
        n.pitch = pitch;
        n.velocity = velocity;
        n.brightness = brightness;
        n.pan = pan;
        notes.push_back(n);
    }

    void Kicks(int bar, float velocity)
    {
        for (int beat = 0; beat < 4; ++beat) Add(At(bar, beat), 0, Voice::Kick, 0, velocity);
    }
    void Claps(int bar, float velocity)
    {
        for (int beat : {1, 3}) Add(At(bar, beat), 0, Voice::Clap, 0, velocity, 1, 0.1f);
    }
    void Hats(int bar, float velocity, bool open)
    {
        for (int step = 0; step < 16; ++step) {
            // Off-beat eighths (step 2 of each beat) get full velocity, other eighths 0.75 and odd
            // sixteenths 0.55; with open set, the off-beat eighths become open hats at full
            // velocity instead.
            const float accent = step % 4 == 2 ? 1.0f : step % 2 ? 0.55f : 0.75f;
            if (open && step % 4 == 2)
                Add(At(bar, step * 0.25), 0, Voice::OpenHat, 0, velocity, 1, 0.25f);
            else
                Add(At(bar, step * 0.25), 0, Voice::Hat, 0, velocity * accent, 1, -0.2f);
        }
    }
    // Rolling sixteenths that leave the beat to the kick.
    void Bass(int bar, float velocity, float brightness)
    {
        const int root = ChordOf(bar).bassRoot;
        for (int step = 0; step < 16; ++step) {
            // The first sixteenth of each beat is left empty for the kick, giving 12 notes a bar;
            // the last one jumps an octave above the root.
            if (step % 4 == 0) continue;
            const int pitch = step == 15 ? root + 12 : root;
            Add(At(bar, step * 0.25), 0.1, Voice::Bass, pitch, velocity * (step % 4 == 2 ? 1.0f : 0.8f), brightness);
        }
    }
    void LongBass(int bar, float velocity)
    {
        // Ends 0.05 s before the next bar, so consecutive long bass notes do not overlap.
        Add(At(bar, 0), kBarSeconds - 0.05, Voice::Bass, ChordOf(bar).bassRoot, velocity, 0.15f);
    }
    void Pad(int bar, float velocity, float brightness)
    {
        // Acts only on even bars, holding the chord for its full two-bar span.
        if (bar % 2) return;
        for (int pitch : ChordOf(bar).pad)
            Add(At(bar, 0), 2 * kBarSeconds - 0.1, Voice::Pad, pitch, velocity, brightness);
    }
    void GatedPad(int bar, float velocity, float brightness, int eighths)
    {
        for (int e = 0; e < eighths; ++e)
            for (int pitch : ChordOf(bar).pad) Add(At(bar, e * 0.5), 0.16, Voice::Stab, pitch, velocity, brightness);
    }
    void Arp(int bar, float velocity, float brightness)
    {
        static const int order[8] = {0, 1, 2, 3, 4, 3, 2, 1};
        const Chord& chord = ChordOf(bar);
        for (int step = 0; step < 16; ++step) {
            // The order climbs 0-1-2-3-4 and back; index 4 wraps to the chord's first note two
            // octaves up, the others sound one octave up. Because bar·16 is a multiple of 8, the
            // pattern depends only on step.
            const int index = order[(step + bar * 16) % 8];
            const int pitch = chord.pad[index % 4] + 12 * (1 + index / 4);
            Add(At(bar, step * 0.25), 0.09, Voice::Arp, pitch, velocity, brightness, step % 2 ? 0.4f : -0.4f);
        }
    }
    void Stab(double time, int bar, float velocity, double length = 0.12)
    {
        for (int pitch : ChordOf(bar).pad) Add(time, length, Voice::Stab, pitch + 12, velocity, 1.0f);
    }
    void Lead(int bar, int variation, float velocity)
    {
        if (bar % 2) return;
        // The phrase is picked by the chord slot, so each phrase plays over its own chord.
        std::istringstream tokens(kLeadPhrases[variation][(bar / 2) % 4]);
        std::string token;
        double eighth = 0;
        while (tokens >> token) {
            const size_t colon = token.find(':');
            // Lengths are in eighths, half a beat each; a note sounds 0.03 s shorter than its
            // slot, and a rest only advances the position.
            const int length = std::stoi(token.substr(colon + 1));
            if (token[0] != '-')
                Add(At(bar, eighth * 0.5), length * kBeatSeconds * 0.5 - 0.03, Voice::Lead,
                    ParsePitch(token.substr(0, colon)), velocity, 0.8f, 0.1f);
            eighth += length;
        }
    }
    // Cut into a new section: cymbal and a low boom.
    void Impact(int bar, float velocity)
    {
        Add(At(bar, 0), 0, Voice::Crash, 0, velocity);
        Add(At(bar, 0), 0, Voice::Impact, 0, velocity);
    }
    void Riser(double from, double to, float velocity) { Add(from, to - from, Voice::Riser, 0, velocity); }
    void Groove(int bar, float energy, bool bass = true)
    {
        Kicks(bar, energy);
        Claps(bar, energy * 0.9f);
        // Open hats only at energies above 0.85.
        Hats(bar, energy * 0.8f, energy > 0.85f);
        if (bass) Bass(bar, energy * 0.9f, 0.5f + 0.5f * energy);
    }
};

} // namespace

std::vector<Note> ArrangeSong()
{
    Arranger a;
    for (int bar = 0; bar < kLastBar; ++bar) {
        const double bar0 = At(bar, 0);
        if (InSegment(bar, 1)) {
            // The opening: pad alone, then the arpeggio, then a hint of hats.
            const float rise = bar / 16.0f;
            // rise climbs from 0 to 15/16 across the segment; the pad runs to bar 13, the arp bars
            // 4 to 13, hats 8 to 12, long bass 10 to 12.
            if (bar < 14) a.Pad(bar, 0.4f + 0.4f * rise, 0.15f + 0.35f * rise);
            if (bar >= 4 && bar < 14) a.Arp(bar, 0.25f + 0.35f * rise, 0.2f + 0.4f * rise);
            if (bar >= 8 && bar < 13) a.Hats(bar, 0.25f + 0.2f * rise, false);
            if (bar >= 10 && bar < 13) a.LongBass(bar, 0.5f);
        } else if (InSegment(bar, 2)) {
            if (bar < 20) {
                // The build under the title: louder every beat, a roll that tightens.
                const float build = (bar - 16) / 4.0f;
                for (int beat = 0; beat < 4; ++beat)
                    a.Add(At(bar, beat), 0, Voice::Kick, 0, 0.15f + 0.85f * (build + beat / 16.0f));
                // Claps per beat double toward the drop: one in bars 16 and 17, two in bar 18,
                // four in bar 19.
                const int perBeat = bar < 18 ? 1 : bar == 18 ? 2 : 4;
                for (int hit = 0; hit < 4 * perBeat; ++hit)
                    a.Add(At(bar, hit / static_cast<double>(perBeat)), 0, Voice::Clap, 0,
                          0.15f + 0.7f * (build + hit / (16.0f * perBeat)), 1, 0.1f);
                a.Bass(bar, 0.3f + 0.6f * build, 0.2f + 0.6f * build);
                a.Pad(bar, 0.4f + 0.2f * build, 0.3f + 0.5f * build);
                a.Hats(bar, 0.2f + 0.5f * build, false);
            } else {
                a.Groove(bar, 1.0f);
                a.Pad(bar, 0.45f, 0.5f);
                a.Arp(bar, 0.5f, 0.7f);
                // Stabs under the beat pictures on the last half beat of the bar.
                if (bar >= 24) a.Stab(At(bar, 3.5), bar, 0.9f);
            }
        } else if (InSegment(bar, 3)) {
            // Breakdown out of and into white.
            a.Pad(bar, 0.6f, 0.7f);
            a.Arp(bar, 0.4f, 0.6f);
            a.LongBass(bar, 0.4f);
            if (bar >= 34) a.Hats(bar, 0.3f, false);
        } else if (InSegment(bar, 4)) {
            a.Groove(bar, 1.0f);
            a.Pad(bar, 0.4f, 0.5f);
            a.Add(At(bar, 2), 0, Voice::Hit, 0, 1.0f);
            a.Stab(At(bar, 3.5), bar, 0.9f);
        } else if (InSegment(bar, 5)) {
            // Interlude: a gated chord that pumps the orange tint.
            a.GatedPad(bar, 0.9f, 0.5f, 8);
            a.Pad(bar, 0.6f, 0.4f);
            a.Arp(bar, 0.4f, 0.5f);
            a.Add(At(bar, 2), 0, Voice::Hit, 0, 0.8f);
        } else if (InSegment(bar, 6)) {
            a.Groove(bar, 1.0f);
            a.Pad(bar, 0.4f, 0.6f);
            a.Arp(bar, 0.45f, 0.8f);
            a.Stab(At(bar, 1.5), bar, 0.8f);
            a.Add(At(bar, 2), 0, Voice::Hit, 0, 0.7f);
            a.Stab(At(bar, 3.5), bar, 0.9f);
        } else if (InSegment(bar, 7)) {
            a.Groove(bar, 1.0f);
            a.Pad(bar, 0.45f, 0.7f);
            a.Arp(bar, 0.4f, 0.9f);
            a.Stab(At(bar, 1.5), bar, 1.0f, 0.4);
            a.Stab(At(bar, 3.5), bar, 0.8f);
        } else if (InSegment(bar, 8)) {
            // One bar of pulses, then the swell into white.
            a.GatedPad(bar, 2.2f, 0.9f, 5);
            for (int beat = 0; beat < 3; ++beat) a.Add(At(bar, beat), 0, Voice::Kick, 0, 0.9f);
        } else if (InSegment(bar, 9)) {
            a.Groove(bar, 1.0f);
            a.Pad(bar, 0.4f, 0.6f);
            a.Arp(bar, 0.3f, 0.6f);
            a.Lead(bar, 0, 0.9f);
            if (bar >= 64 && bar <= 68) a.Stab(At(bar, 1.5), bar, 0.8f);
        } else if (InSegment(bar, 10)) {
            a.Pad(bar, 0.6f, 0.8f);
            a.Arp(bar, 0.35f, 0.5f);
            a.LongBass(bar, 0.4f);
        } else if (InSegment(bar, 11)) {
            a.Groove(bar, 0.95f);
            a.Pad(bar, 0.45f, 0.6f);
            a.Arp(bar, 0.35f, 0.7f);
            a.Lead(bar, 1, 0.85f);
        } else if (InSegment(bar, 12)) {
            // The calm close: the opening's colours, the beat thinning out.
            const float fall = (bar - 81) / 16.0f;
            // fall runs from 0 to 15/16 across bars 81 to 96, dimming pad and arp; kicks, hats and
            // bass stop from bar 93.
            a.Pad(bar, 0.8f, 0.6f - 0.3f * fall);
            a.Arp(bar, 0.45f - 0.2f * fall, 0.6f - 0.3f * fall);
            if (bar < 93) {
                for (int beat = 0; beat < 4; ++beat) a.Add(At(bar, beat), 0, Voice::Kick, 0, 0.7f - 0.4f * fall);
                a.Hats(bar, 0.35f - 0.2f * fall, false);
                a.LongBass(bar, 0.55f);
            }
        } else {
            // The last chord rings out.
            if (bar == 97) {
                // Bar 97 alone starts a 9-second A minor chord over an A1 bass; the later bars add
                // nothing, so the song ends on it.
                for (int pitch : kChords[0].pad) a.Add(bar0, 9.0, Voice::Pad, pitch, 0.8f, 0.35f);
                a.Add(bar0, 9.0, Voice::Bass, 33, 0.35f, 0.1f);
            }
        }
    }

    // Cuts into new sections, and the swells into the white-outs.
    for (int bar : {20, 32, 36, 46, 54, 63, 73, 81}) a.Impact(bar, bar == 81 ? 0.7f : 1.0f);
    a.Add(At(97, 0), 0, Voice::Crash, 0, 0.5f);
    // Each riser ends exactly on a bar that gets an impact or crash: 20, 36, 46, 63 and 73.
    a.Riser(At(19, 0), At(20, 0), 0.9f);
    a.Riser(At(35, 1), At(36, 0), 1.0f);
    a.Riser(At(45, 1), At(46, 0), 1.0f);
    a.Riser(120.23, At(63, 0), 1.0f);
    a.Riser(At(72, 1), At(73, 0), 1.0f);
    a.Add(At(44, 0), 0, Voice::Crash, 0, 0.8f);
    a.Add(At(71, 0), 0, Voice::Impact, 0, 0.9f);
    a.Add(At(71, 0), 0, Voice::Crash, 0, 0.9f);

    // The opening's stutters, exactly where the strobing overlay shows.
    const double stutters[][2] = {{24.955, 25.68}, {26.042, 26.278}, {26.397, 27.24}, {27.718, 29.4}};
    // Each stutter window becomes one note lasting the whole window, at pitch 57.
    for (const auto& window : stutters) a.Add(window[0], window[1] - window[0], Voice::Stutter, 57, 1.0f);
    // This riser starts where the last stutter ends and runs into the crash at bar 16.
    a.Riser(29.4, At(16, 0), 0.7f);
    a.Add(At(16, 0), 0, Voice::Crash, 0, 0.5f);
    return a.notes;
}

namespace {

float VoiceGain(Voice voice)
{
    // Per-voice level, multiplied into velocity before rendering; any value not listed gets 0.
    switch (voice) {
    case Voice::Kick: return 0.85f;
    case Voice::Clap: return 0.32f;
    case Voice::Hat: return 0.12f;
    case Voice::OpenHat: return 0.09f;
    case Voice::Bass: return 0.4f;
    case Voice::Pad: return 0.3f;
    case Voice::Arp: return 0.2f;
    case Voice::Lead: return 0.28f;
    case Voice::Stab: return 0.22f;
    case Voice::Hit: return 0.4f;
    case Voice::Crash: return 0.22f;
    case Voice::Riser: return 0.25f;
    case Voice::Impact: return 0.55f;
    case Voice::Stutter: return 0.5f;
    }
    return 0.0f;
}

enum Bus { kDrums, kMusic, kLeads, kBusCount };

Bus BusOf(Voice voice)
{
    // Pad, Stab and Bass share the music bus, Arp and Lead the leads bus, which alone gets the
    // echo; every other voice goes to the drums.
    switch (voice) {
    case Voice::Pad:
    case Voice::Stab:
    case Voice::Bass: return kMusic;
    case Voice::Arp:
    case Voice::Lead: return kLeads;
    default: return kDrums;
    }
}

} // namespace

namespace {

// The song is rendered in stretches of four bars on several threads and
// mixed, echoed, reverberated and encoded in order as the stretches arrive.
constexpr double kStretchSeconds = 4 * kBarSeconds;
// Workers claim at most six stretches beyond the last one mixed, bounding how many rendered
// stretches wait in memory.
constexpr size_t kStretchesAhead = 6;

using Stretch = std::vector<StereoBuffer>; // one buffer per bus

Stretch RenderStretch(const std::vector<Note>& notes, size_t from, size_t below)
{
    Stretch buses;
    // One buffer per bus, each holding the stretch's frame count.
    for (int b = 0; b < kBusCount; ++b) buses.emplace_back(below - from);
    for (size_t i = 0; i < notes.size(); ++i) {
        Note n = notes[i];
        n.velocity *= VoiceGain(n.voice);
        // Every note is offered to every stretch with the range [from, below); its seed depends
        // only on its index, so it is the same whichever stretch renders it.
        RenderNote(n, static_cast<uint32_t>(i) + 1, buses[BusOf(n.voice)], from, below);
    }
    return buses;
}

// Pumps the melodic buses against the kick: gain per frame of [from, below).
std::vector<float> Ducking(const std::vector<Note>& notes, size_t from, size_t below)
{
    // Gain starts at 1 and keeps the lowest value any kick asks for; a full-velocity kick gives
    // 0.45 at its start and about 0.80 after 0.09 s, over a third of a second.
    std::vector<float> duck(below - from, 1.0f);
    for (const Note& n : notes) {
        // Uses the arranged velocity, not the one scaled by VoiceGain.
        if (n.voice != Voice::Kick || n.velocity <= 0.0f) continue;
        const size_t start = static_cast<size_t>(std::llround(n.time * kSampleRate));
        // Only frames of this stretch are touched, so a kick near the end of the previous stretch
        // still ducks the start of this one.
        for (size_t i = std::max(start, from); i < std::min(below, start + kSampleRate / 3); ++i) {
            const double t = static_cast<double>(i - start) / kSampleRate;
            const float depth = 0.55f * std::min(1.0f, n.velocity) * static_cast<float>(std::exp(-t / 0.09));
            duck[i - from] = std::min(duck[i - from], 1.0f - depth);
        }
    }
    return duck;
}

} // namespace

bool WriteSong(const std::vector<Note>& notes, const std::string& path, std::string* error)
{
    Mp3Encoder encoder;
    if (!encoder.Open(path, error)) return false;

    const size_t frames = static_cast<size_t>(kSongSeconds * kSampleRate);
    const size_t stretchFrames = static_cast<size_t>(kStretchSeconds * kSampleRate);
    // Rounds up; the last stretch is shorter when the song is not a whole number of stretches.
    const size_t count = (frames + stretchFrames - 1) / stretchFrames;
    std::vector<std::unique_ptr<Stretch>> rendered(count);
    std::mutex mutex;
    std::condition_variable changed;
    size_t nextToRender = 0, consumed = 0;

    auto worker = [&] {
        for (;;) {
            size_t k;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // A worker waits until an index is free to claim within the look-ahead or all are
                // claimed, takes the index under the lock and renders outside it.
                changed.wait(lock, [&] { return nextToRender >= count || nextToRender < consumed + kStretchesAhead; });
                if (nextToRender >= count) return;
                k = nextToRender++;
            }
            auto stretch = std::make_unique<Stretch>(
                RenderStretch(notes, k * stretchFrames, std::min(frames, (k + 1) * stretchFrames)));
            {
                std::lock_guard<std::mutex> lock(mutex);
                rendered[k] = std::move(stretch);
            }
            // Wakes the mixer waiting on this stretch and any worker held by the look-ahead.
            changed.notify_all();
        }
    };
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) workers.emplace_back(worker);

    // LAME runs on its own thread, one stretch behind the mixing.
    std::deque<std::vector<int16_t>> toEncode;
    bool mixed = false;
    std::thread encoding([&] {
        for (;;) {
            std::vector<int16_t> pcm;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // Exits only once mixed is set and the queue is empty, so every pushed block is
                // written before Finish.
                changed.wait(lock, [&] { return !toEncode.empty() || mixed; });
                if (toEncode.empty()) return;
                pcm = std::move(toEncode.front());
                toEncode.pop_front();
            }
            encoder.Write(pcm.data(), pcm.size() / 2);
        }
    });

    // Echo and reverb are built once and fed the stretches in order, so anything they carry over
    // runs on into the next stretch; the echo delay is three sixteenths.
    Echo echo(3 * 0.25 * kBeatSeconds);
    Reverb reverb;
    // The last segment fades the song out by the show's end.
    const double fadeFrom = SegmentStarts[SegmentCount - 1];
    for (size_t k = 0; k < count; ++k) {
        std::unique_ptr<Stretch> stretch;
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Waits for exactly stretch k, even if later stretches are already done.
            changed.wait(lock, [&] { return rendered[k] != nullptr; });
            stretch = std::move(rendered[k]);
        }
        const size_t from = k * stretchFrames, length = (*stretch)[kDrums].frames();
        StereoBuffer& drums = (*stretch)[kDrums];
        StereoBuffer& music = (*stretch)[kMusic];
        StereoBuffer& leads = (*stretch)[kLeads];
        echo.Process(leads, 0.45f, 0.5f);
        const std::vector<float> duck = Ducking(notes, from, from + length);
        // Leads are summed into music and both are ducked; duck holds one gain per frame while
        // samples are interleaved, hence i / 2.
        for (size_t i = 0; i < length * 2; ++i) music.samples[i] = (music.samples[i] + leads.samples[i]) * duck[i / 2];
        reverb.Process(music, drums, 0.6f);

        std::vector<int16_t> pcm(length * 2);
        for (size_t i = 0; i < length; ++i) {
            const double t = static_cast<double>(from + i) / kSampleRate;
            double gain = 1.0;
            // After the last segment starts, gain falls as (1 - progress)^1.5, reaching 0 at
            // ShowEndTime and staying there; halfway it is about 0.35.
            if (t > fadeFrom) gain = std::pow(std::max(0.0, 1.0 - (t - fadeFrom) / (ShowEndTime - fadeFrom)), 1.5);
            for (int c = 0; c < 2; ++c) {
                const float x = (drums.samples[i * 2 + c] + music.samples[i * 2 + c]) * static_cast<float>(gain);
                const float y = std::tanh(x * 1.1f) * 0.95f; // gentle limiter
                // tanh keeps the output within ±0.95, so the clamp never cuts; an input of 1.0
                // becomes about 0.76.
                pcm[i * 2 + c] = static_cast<int16_t>(std::lround(std::clamp(y, -1.0f, 1.0f) * 32767.0f));
            }
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            toEncode.push_back(std::move(pcm));
            // Advancing consumed releases workers held by the look-ahead limit.
            consumed = k + 1;
        }
        changed.notify_all();
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Tells the encoding thread that no more blocks will come.
        mixed = true;
    }
    changed.notify_all();
    // The encoder is joined before Finish so all PCM is written first; the workers have stopped by
    // now, since every index was claimed before the mixer could take the last stretch.
    encoding.join();
    for (std::thread& w : workers) w.join();
    return encoder.Finish(error);
}
