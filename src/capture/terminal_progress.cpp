/*
 * FormatProgress builds one line of figures. TerminalProgress times the job from its construction
 * and decides when to draw that line: a bar redrawn in place on a terminal, bare lines elsewhere.
 */
#include "capture/terminal_progress.h"

#include <algorithm>
#include <cmath>

#include "platform/console.h"

namespace {
constexpr double TerminalRedrawSeconds = 0.2;
constexpr double PlainLineSeconds = 5.0;
constexpr int BarWidth = 30;
}

std::string FormatProgress(int done, int total, double fps, double secondsLeft, int barWidth)
{
    std::string text;
    if (barWidth > 0) {
        // done is clamped into 0..total and the product is taken in long long. With 30 cells, 5000
        // of 9775 frames fill 15, and a total of 0 fills none.
        const int filled =
            total > 0 ? static_cast<int>(static_cast<long long>(barWidth) * std::clamp(done, 0, total) / total) : 0;
        text = "[" + std::string(filled, '#') + std::string(barWidth - filled, '-') + "] ";
    }
    char figures[96];
    if (std::isfinite(secondsLeft) && secondsLeft >= 0) {
        // 200.4 s rounds to 200 and prints as 3:20.
        const long left = std::lround(secondsLeft);
        std::snprintf(figures, sizeof figures, "%d/%d frames  %.1f fps  %ld:%02ld left", done, total, fps, left / 60,
                      left % 60);
    } else {
        std::snprintf(figures, sizeof figures, "%d/%d frames  %.1f fps", done, total, fps);
    }
    return text + figures;
}

TerminalProgress::TerminalProgress(int total, std::FILE* stream)
    : total_(total), stream_(stream), terminal_(IsTerminal(stream)), begin_(std::chrono::steady_clock::now())
{}

double TerminalProgress::elapsed() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin_).count();
}

void TerminalProgress::update(int done)
{
    const double now = elapsed();
    const double every = terminal_ ? TerminalRedrawSeconds : PlainLineSeconds;
    if (lastDraw_ >= 0 && now - lastDraw_ < every) return;
    // On a plain stream the first line waits until 5 s have passed, while on a terminal the first
    // call draws at once.
    if (lastDraw_ < 0 && !terminal_ && now < every) return;
    lastDraw_ = now;
    draw(done, false);
}

void TerminalProgress::finish(int done)
{
    draw(done, true);
}

void TerminalProgress::draw(int done, bool last)
{
    const double seconds = elapsed();
    const double fps = seconds > 0 ? done / seconds : 0.0;
    // With no frames done yet, fps is 0 and left is -1, which FormatProgress leaves out.
    const double left = fps > 0 ? (total_ - done) / fps : -1.0;
    const std::string line = FormatProgress(done, total_, fps, left, terminal_ ? BarWidth : 0);
    // The carriage return goes back to the line's start, and ESC[K erases what a longer earlier
    // line left. Only finish ends the line.
    if (terminal_)
        std::fprintf(stream_, "\r%s\033[K%s", line.c_str(), last ? "\n" : "");
    else
        std::fprintf(stream_, "%s\n", line.c_str());
    std::fflush(stream_);
}
