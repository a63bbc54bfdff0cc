// Ctrl-C as an event of the command line's window: while a catcher lives,
// SIGINT only sets a flag, which the window's event handling then picks up. A
// second Ctrl-C ends the program at once, as it usually does.
#pragma once

#include <signal.h>

namespace vestrel::cli {

class InterruptCatcher {
 public:
  InterruptCatcher();
  ~InterruptCatcher();
  InterruptCatcher(const InterruptCatcher&) = delete;
  InterruptCatcher& operator=(const InterruptCatcher&) = delete;

  /// True once for a Ctrl-C received since the catcher was made.
  bool Take();

 private:
  struct sigaction previous_ {};
};

}  // namespace vestrel::cli
