#pragma once
// Progress of a long offline job on stderr: a bar redrawn in place on a
// terminal, plain lines every few seconds otherwise (logs, pipes).
#include <chrono>
#include <cstdio>
#include <string>

// "[#####-----]  120/9775 frames   48.2 fps   3:20 left"; barWidth 0 leaves the bar out.
std::string FormatProgress(int done, int total, double fps, double secondsLeft, int barWidth);

class TerminalProgress {
public:
    TerminalProgress(int total, std::FILE* stream);
    // Called after every frame; draws only when it is time to.
    void update(int done);
    // The last figures, ending the line.
    void finish(int done);

private:
    double elapsed() const;
    void draw(int done, bool last);

    int total_;
    std::FILE* stream_;
    bool terminal_;
    std::chrono::steady_clock::time_point begin_;
    double lastDraw_ = -1.0;
};
