// Runs a program as a child process and collects its exit status, stdout and
// stderr; optionally with stderr, or both streams, on a pseudo-terminal.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vestrel::testing {

struct ProcessResult {
  int exitCode = -1;  ///< -1 when the child did not exit normally
  std::string out;    ///< with Terminal::kBoth, everything the terminal received
  std::string err;
};

/// Which output streams go to a pseudo-terminal instead of a file.
enum class Terminal { kNone, kStderr, kBoth };

struct ProcessOptions {
  std::string cwd;                  ///< working directory; empty keeps the test's
  std::vector<std::string> setEnv;  ///< "NAME=value" entries added to the environment
  Terminal terminal = Terminal::kNone;
  /// When set, stdout is this file, opened for writing (such as /dev/full), and
  /// ProcessResult::out stays empty. Not with Terminal::kBoth.
  std::string stdoutPath;
  std::function<void(int pid)> onStarted;  ///< called with the child's id once it runs
  /// Run as root, the child works as the unprivileged user (see
  /// support/unprivileged.h), so that file permissions bind it as they bind
  /// a user; the files it must reach are given to that user first.
  bool unprivileged = false;
  /// When not 0, the child's address space is limited to this many bytes
  /// (RLIMIT_AS), so that a large allocation fails in it as it would on a
  /// machine short of memory.
  uint64_t addressSpaceLimit = 0;
};

/// Runs `args[0]` with `args` and waits for it.
ProcessResult RunProcess(const std::vector<std::string>& args, const ProcessOptions& options = {});

}  // namespace vestrel::testing
