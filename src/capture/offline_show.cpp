#include "capture/offline_show.h"

#include <algorithm>

#include "loader/startup_loading.h"
#include "platform/gl.h"
#include "platform/message.h"
#include "platform/offscreen_context.h"
#include "sequencer/frame_function.h"
#include "sequencer/seeking.h"
#include "sequencer/timeline.h"
#include "shell/frame_host.h"
#include "shell/show_clock.h"
#include "shell/show_state.h"

OfflineShow::OfflineShow() = default;

OfflineShow::~OfflineShow()
{
    SetFrameHost(FrameHost{});
}

bool OfflineShow::start(const OfflineOptions& options, std::string* error)
{
    options_ = options;
    lastDrawn_ = -1.0;
    nextSlot_ = 0;
    queued_ = 0;
    context_.reset();
    auto context = std::make_unique<OffscreenContext>();
    if (!context->create(options.width, options.height, error)) return false;
    context_ = std::move(context);

    SetMessageBoxesEnabled(false);
    SetFrameHost(FrameHost{});
    ResetShow(); // the show clock held at 0: loading and every frame on a held clock
    displayMode.width = options.width;
    displayMode.height = options.height;
    RunStartupLoading();
    KeepLoadedState();
    return true;
}

bool OfflineShow::rewind()
{
    if (!context_ || !RewindShow()) return false;
    lastDrawn_ = -1.0;
    return true;
}

void OfflineShow::drawOnly(double t)
{
    if (!context_) return;
    lastDrawn_ = t;
    // Past its end the show has ended and shows nothing; a song that loops
    // must not bring an earlier picture back.
    if (t > ShowEndTime) {
        glPushAttrib(GL_COLOR_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glPopAttrib();
        return;
    }
    HoldShowClockAt(t);
    // Past the end the frame function has drawn but reports the end and leaves
    // its matrix pushed; off screen the show goes on, so balance the stack.
    if (FrameFunction() == 1) glPopMatrix();
}

std::vector<uint8_t> OfflineShow::renderNext(double t)
{
    if (!context_) return {};
    drawOnly(t);
    glFinish();
    return context_->readPixels();
}

void OfflineShow::renderQueued(double t)
{
    if (!context_ || queued_ >= MaxQueued) return;
    static_assert(MaxQueued <= OffscreenContext::ReadSlots, "a read-back slot for every queued frame");
    drawOnly(t);
    context_->queueRead(nextSlot_);
    nextSlot_ = (nextSlot_ + 1) % OffscreenContext::ReadSlots;
    ++queued_;
}

std::vector<uint8_t> OfflineShow::takeQueued()
{
    std::vector<uint8_t> frame;
    takeQueued(frame);
    return frame;
}

void OfflineShow::takeQueued(std::vector<uint8_t>& frame)
{
    if (!context_ || queued_ == 0) {
        frame.clear();
        return;
    }
    const int oldest = (nextSlot_ - queued_ + OffscreenContext::ReadSlots) % OffscreenContext::ReadSlots;
    --queued_;
    context_->takeRead(oldest, frame);
}

void OfflineShow::primeFor(double t)
{
    if (!context_) return;
    // Frames drawn after t left state (fog, projection, the scenes' motion)
    // that t's priming does not undo: start again from a fresh context.
    if (t < lastDrawn_) {
        std::string error;
        if (!start(options_, &error)) return;
    }
    if (t > ShowEndTime) return;
    SeekTo(t);
    // The state is t's now: an earlier time starts again, as above.
    lastDrawn_ = std::max(lastDrawn_, t);
}

std::vector<uint8_t> OfflineShow::renderAt(double t)
{
    primeFor(t);
    return renderNext(t);
}

int OfflineShow::width() const
{
    return context_ ? context_->width() : 0;
}

int OfflineShow::height() const
{
    return context_ ? context_->height() : 0;
}
