#include "cli/interrupt.h"

#include <csignal>

#include "cli/options.h"

namespace vestrel::cli {

namespace {

volatile std::sig_atomic_t interrupted = 0;
/// The last stop signal received; SIGINT until one is.
volatile std::sig_atomic_t stoppedBy = SIGINT;

extern "C" void NoteInterrupt(int signal) {
  stoppedBy = signal;
  interrupted = 1;
}

}  // namespace

// A signal not yet taken stays pending for the next catcher: one that came
// as the check handed over to the verification still stops the run.
InterruptCatcher::InterruptCatcher() {
  struct sigaction action {};
  action.sa_handler = NoteInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // the next signal of its kind takes the default action
  for (size_t i = 0; i < kStopSignals.size(); ++i) {
    sigaction(kStopSignals[i], nullptr, &previous_[i]);
    if (previous_[i].sa_handler != SIG_IGN) sigaction(kStopSignals[i], &action, nullptr);
  }
}

InterruptCatcher::~InterruptCatcher() {
  for (size_t i = 0; i < kStopSignals.size(); ++i)
    sigaction(kStopSignals[i], &previous_[i], nullptr);
}

bool InterruptCatcher::Take() {
  if (!interrupted) return false;
  interrupted = 0;
  return true;
}

int InterruptCatcher::ExitStatus() {
  return kExitSignalBase + stoppedBy;
}

}  // namespace vestrel::cli
