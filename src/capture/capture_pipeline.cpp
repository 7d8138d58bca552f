#include "capture/capture_pipeline.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <thread>

#include "capture/capture_plan.h"
#include "capture/offline_show.h"
#include "capture/terminal_progress.h"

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

    int written() const { return written_; }
    const std::string& error() const { return error_; }

private:
    void run()
    {
        // A vanished encoder must show up as EPIPE from write(), not kill us.
#ifndef _WIN32
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
#endif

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
        }
        std::string error;
        if (!sink_.finish(&error)) error_ = error_.empty() ? error : error_ + "; " + error;
    }

    FrameSink& sink_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable space_;
    std::deque<std::vector<uint8_t>> queue_;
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
    int rendered = 0;
    for (; rendered < count; ++rendered) {
        // The first frame is always written, so a stopped video still plays.
        if (rendered > 0 && stop && *stop) {
            result.stopped = true;
            break;
        }
        const double t = CaptureFrameTime(options.start, rendered, options.fps);
        std::vector<uint8_t> frame = rendered == 0 ? show.renderAt(t) : show.renderNext(t);
        if (frame.size() != frameBytes) {
            result.error = "the renderer returned no picture for " + std::to_string(t) + " s";
            break;
        }
        if (!writer.push(std::move(frame))) break;
        if (progress) progress->update(rendered + 1);
    }
    writer.close();
    result.framesWritten = writer.written();
    if (result.error.empty()) result.error = writer.error();
    if (progress) progress->finish(result.framesWritten);
    return result;
}
