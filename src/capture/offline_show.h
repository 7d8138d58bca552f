#pragma once
// The show without a window or a sound card: an EGL context off screen, the
// same loading and frame code, on the show clock held at each frame's moment.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class OffscreenContext;

struct OfflineOptions {
    int width = 640;
    int height = 480;
};

class OfflineShow {
public:
    OfflineShow();
    ~OfflineShow();

    // Creates the context at the given size, resets the show's state and runs
    // the start-up loading (messages go to stderr). The data folder must be set.
    bool start(const OfflineOptions& options, std::string* error);

    // The frame a viewer who watched from the start would see at music time t:
    // primes the persistent state through SeekTo(t) with discarded frames,
    // then draws t. When a later moment was drawn before, the show starts
    // again from a fresh context first (as start() does), so the result
    // never depends on what was rendered earlier.
    // Top-down RGBA; empty if the context cannot be made again.
    std::vector<uint8_t> renderAt(double t);

    // Back before the first frame in this context, as the live show goes back
    // on a seek (RewindShow): what was loaded stays. The next renderAt primes
    // from there instead of starting a fresh context. False without a show.
    bool rewind();

    // Draws the frame at t straight after the previous one, without priming
    // (sequential rendering: capture, benchmarks). Top-down RGBA.
    std::vector<uint8_t> renderNext(double t);

    // Draws the frame at t and discards it (priming).
    void drawOnly(double t);

    // renderAt(t) up to its last frame: afterwards renderNext(t) or
    // renderQueued(t) gives the frame renderAt(t) would.
    void primeFor(double t);

    // Sequential rendering with the read-back overlapped: draws the frame at
    // t straight after the previous one (as renderNext) and starts reading it
    // back without waiting. takeQueued() gives the frames in the order drawn,
    // waiting for the oldest; at most MaxQueued may be queued, so take one
    // before queueing more. Top-down RGBA; empty with none queued.
    static constexpr int MaxQueued = 2;
    void renderQueued(double t);
    std::vector<uint8_t> takeQueued();
    // The same into `frame`, reusing its storage when it has the frame's size.
    void takeQueued(std::vector<uint8_t>& frame);
    int queued() const { return queued_; }

    int width() const;
    int height() const;

private:
    std::unique_ptr<OffscreenContext> context_;
    OfflineOptions options_;
    double lastDrawn_ = -1.0; // the last music time drawn since start()
    int nextSlot_ = 0;        // the read-back slot the next queued frame goes to
    int queued_ = 0;
};
