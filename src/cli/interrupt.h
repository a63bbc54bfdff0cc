// The signals that stop a run (SIGINT from Ctrl-C; SIGTERM and SIGHUP, which
// a CI cancellation or a closed terminal sends) as an event of the command
// line: while a catcher lives, each only sets a flag, which the check's
// progress, the verification's event loop and the steps between them take;
// the run then ends as it ends for Ctrl-C, leaving no partial file. A flag
// not yet taken outlives its catcher. A second signal of the same kind ends
// the program at once, as it usually does; a signal that was ignored (nohup)
// stays ignored.
#pragma once

#include <signal.h>

#include <array>

namespace vestrel::cli {

/// The signals that stop a run.
inline constexpr std::array kStopSignals{SIGINT, SIGTERM, SIGHUP};

class InterruptCatcher {
 public:
  InterruptCatcher();
  ~InterruptCatcher();
  InterruptCatcher(const InterruptCatcher&) = delete;
  InterruptCatcher& operator=(const InterruptCatcher&) = delete;

  /// True once for each stop signal received while a catcher lived and not
  /// taken since, whichever catcher it came under.
  bool Take();
  /// The exit status of a run that a stop signal ended: 128 + the signal's
  /// number (130 for Ctrl-C), as a shell reports a program the signal killed.
  static int ExitStatus();

 private:
  std::array<struct sigaction, kStopSignals.size()> previous_{};
};

}  // namespace vestrel::cli
