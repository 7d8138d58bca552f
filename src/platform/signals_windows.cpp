#include "platform/signals.h"

namespace {
volatile std::sig_atomic_t interruptRequested = 0;
void (*previousInterrupt)(int) = SIG_DFL;

void RequestStop(int)
{
    interruptRequested = 1;
}
}

// Windows' C runtime resets the handler before calling it, as SA_RESETHAND does.
InterruptGuard::InterruptGuard()
{
    interruptRequested = 0;
    previousInterrupt = std::signal(SIGINT, RequestStop);
}

InterruptGuard::~InterruptGuard()
{
    std::signal(SIGINT, previousInterrupt);
}

const volatile std::sig_atomic_t* InterruptGuard::flag() const
{
    return &interruptRequested;
}

// A write to a pipe whose reader has gone fails with an error here.
void KeepBrokenPipesFromEndingThisThread() {}
