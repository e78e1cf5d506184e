#include "app/StopRequest.h"

#include <csignal>

namespace app {
namespace {

// Written by the handler only: a lock-free atomic of the signal's number.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int signal) {
    stopSignal = signal;
}

}  // namespace

void InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND: the second signal of a kind takes its default action and ends the process.
    // SA_RESTART: a read or write the signal interrupts carries on.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() {
    return stopSignal != 0;
}

int StopSignal() {
    return stopSignal;
}

int StopExitCode() {
    return stopSignal ? 128 + stopSignal : 0;
}

}  // namespace app
