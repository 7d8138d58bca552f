#include "capture/capture_pipeline.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "capture/capture_plan.h"
#include "capture/offline_show.h"
#include "capture/terminal_progress.h"
#include "platform/signals.h"

namespace {
// Frames waiting for the writer: enough to ride out a slow write, few
// enough to bound memory at large sizes.
constexpr size_t QueueDepth = 3;

class FrameWriter {
public:
    explicit FrameWriter(FrameSink& sink) : sink_(sink), thread_([this] { run(); }) {}

    ~FrameWriter() { close(); }

    // False once the sink has failed; the frame is then dropped.
    bool push(std::vector<uint8_t>&& frame)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        space_.wait(lock, [this] { return queue_.size() < QueueDepth || failed_; });
        if (failed_) return false;
        queue_.push_back(std::move(frame));
        ready_.notify_one();
        return true;
    }

    // Waits until every pushed frame is written and the sink finished.
    void close()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (closed_) return;
            closed_ = true;
        }
        ready_.notify_one();
        thread_.join();
    }

    // A buffer the sink has finished with, to read the next frame into
    // (empty when none is back yet): a frame's storage goes round instead of
    // being allocated and zero-filled afresh for every frame.
    std::vector<uint8_t> spare()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (spares_.empty()) return {};
        std::vector<uint8_t> frame = std::move(spares_.back());
        spares_.pop_back();
        return frame;
    }

    int written() const { return written_; }
    const std::string& error() const { return error_; }

private:
    void run()
    {
        // A vanished encoder must show up as a failed write, not kill us.
        KeepBrokenPipesFromEndingThisThread();

        for (;;) {
            std::vector<uint8_t> frame;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                ready_.wait(lock, [this] { return !queue_.empty() || closed_; });
                if (queue_.empty()) break;
                frame = std::move(queue_.front());
                queue_.pop_front();
            }
            space_.notify_one();
            std::string error;
            if (!failed_ && !sink_.put(written_, frame, &error)) {
                std::lock_guard<std::mutex> lock(mutex_);
                failed_ = true;
                error_ = error;
                queue_.clear();
                space_.notify_all();
                continue;
            }
            if (!failed_) ++written_;
            std::lock_guard<std::mutex> lock(mutex_);
            if (spares_.size() < QueueDepth) spares_.push_back(std::move(frame));
        }
        std::string error;
        if (!sink_.finish(&error)) error_ = error_.empty() ? error : error_ + "; " + error;
    }

    FrameSink& sink_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable space_;
    std::deque<std::vector<uint8_t>> queue_;
    std::vector<std::vector<uint8_t>> spares_;
    bool closed_ = false;
    bool failed_ = false;
    int written_ = 0;
    std::string error_;
    std::thread thread_;
};
}

CaptureResult CaptureFrames(OfflineShow& show, const CaptureOptions& options, FrameSink& sink,
                            const volatile std::sig_atomic_t* stop, TerminalProgress* progress)
{
    const int count = CaptureFrameCount(options.start, options.end, options.fps);
    const size_t frameBytes = static_cast<size_t>(options.width) * options.height * 4;
    CaptureResult result;
    FrameWriter writer(sink);
    // Two frames in flight: frame k is read back while frame k + 1 is drawn.
    std::deque<double> inFlight;
    int handedOn = 0;
    auto handOnOldest = [&]() {
        const double t = inFlight.front();
        inFlight.pop_front();
        std::vector<uint8_t> frame = writer.spare();
        show.takeQueued(frame);
        if (frame.size() != frameBytes) {
            result.error = "the renderer returned no picture for " + std::to_string(t) + " s";
            return false;
        }
        if (!writer.push(std::move(frame))) return false;
        ++handedOn;
        if (progress) progress->update(handedOn);
        return true;
    };
    bool going = true;
    for (int rendered = 0; going && rendered < count; ++rendered) {
        // The first frame is always written, so a stopped video still plays.
        if (rendered > 0 && stop && *stop) {
            result.stopped = true;
            break;
        }
        const double t = CaptureFrameTime(options.start, rendered, options.fps);
        if (rendered == 0) show.primeFor(t);
        if (show.queued() == OfflineShow::MaxQueued) going = handOnOldest();
        if (!going) break;
        show.renderQueued(t);
        inFlight.push_back(t);
    }
    while (going && !inFlight.empty()) going = handOnOldest();
    writer.close();
    result.framesWritten = writer.written();
    if (result.error.empty()) result.error = writer.error();
    if (progress) progress->finish(result.framesWritten);
    return result;
}
