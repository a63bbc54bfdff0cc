/*
 * Turns SIGINT into a flag while an InterruptCatcher lives: the handler sets it, Take reads and
 * clears it, and the destructor restores the previous action.
 */
#include "cli/interrupt.h"

#include <csignal>

namespace vestrel::cli {

namespace {

// Written inside a signal handler, hence volatile and sig_atomic_t.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void NoteInterrupt(int) {
  interrupted = 1;
}

}  // namespace

InterruptCatcher::InterruptCatcher() {
  interrupted = 0;
  struct sigaction action {};
  action.sa_handler = NoteInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // the next Ctrl-C takes the default action
  sigaction(SIGINT, &action, &previous_);
}

InterruptCatcher::~InterruptCatcher() {
  sigaction(SIGINT, &previous_, nullptr);
}

bool InterruptCatcher::Take() {
  if (!interrupted) return false;
  interrupted = 0;
  return true;
}

}  // namespace vestrel::cli
