/*
 * A SIGINT and SIGTERM handler that only sets a file-level flag, which the guard exposes; the
 * constructor saves the previous actions and the destructor puts them back. Blocking SIGPIPE makes
 * writes to a broken pipe fail with EPIPE.
 */
#include "platform/signals.h"

#include <pthread.h>
#include <signal.h>

namespace {
volatile std::sig_atomic_t interruptRequested = 0;
struct sigaction previousInterrupt {};
struct sigaction previousTerminate {};

void RequestStop(int)
{
    interruptRequested = 1;
}
}

InterruptGuard::InterruptGuard()
{
    // Cleared first, so an interrupt caught under an earlier guard does not stop this job at once.
    interruptRequested = 0;
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, &previousInterrupt);
    sigaction(SIGTERM, &action, &previousTerminate);
}

InterruptGuard::~InterruptGuard()
{
    sigaction(SIGINT, &previousInterrupt, nullptr);
    sigaction(SIGTERM, &previousTerminate, nullptr);
}

const volatile std::sig_atomic_t* InterruptGuard::flag() const
{
    return &interruptRequested;
}

void KeepBrokenPipesFromEndingThisThread()
{
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
}
