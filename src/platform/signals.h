#pragma once
// Signals a long offline job deals with itself.
#include <csignal>

// While one lives, Ctrl-C (and SIGTERM where there is one) raises flag()
// instead of ending the program; a second one has the default effect (the
// handler resets itself), for a job that hangs. One at a time.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    // Raised once an interrupt came; the job polls it between steps.
    const volatile std::sig_atomic_t* flag() const;
};

// On the calling thread, a write to a pipe whose reader has gone fails with
// an error (EPIPE) instead of ending the program. Where pipes raise no
// signal, nothing to do.
void KeepBrokenPipesFromEndingThisThread();
