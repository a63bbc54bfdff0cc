/*
 * Forks a child whose stdout and stderr go to scratch files, a file the caller names or a raw
 * pseudo-terminal, then returns what was written with the exit status. The parent opens the
 * descriptors before the fork and closes its own copies after it. It drains the terminal first,
 * reaps the child next and reads the scratch files last, when the child has finished writing them.
 */
#include "run_process.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace vestrel::testing {

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadUntilClosed(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0)
      text.append(buffer, static_cast<size_t>(n));
    else if (n < 0 && errno == EINTR)
      continue;
    else
      break;  // 0, or EIO once the child has closed the terminal
  }
  return text;
}

// Runs in the forked child and never returns. A failed set-up step ends with status 127, as a
// failed execv does, so the parent sees an exit code and not a second copy of the test running on.
[[noreturn]] void ExecChild(const std::vector<std::string>& args, const ProcessOptions& options,
                            int outFd, int errFd) {
  dup2(outFd, STDOUT_FILENO);
  dup2(errFd, STDERR_FILENO);
  // Groups go before the user id: after setuid the process no longer has the right to change them.
  if (options.unprivileged && geteuid() == 0 &&
      (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedId) != 0 || setuid(kUnprivilegedId) != 0))
    _exit(127);
  if (options.addressSpaceLimit != 0) {
    const rlimit limit{options.addressSpaceLimit, options.addressSpaceLimit};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
  }
  if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(127);
  unsetenv("NO_COLOR");  // the caller's colour preference must not leak into a test
  // A signal the test runner ignores (nohup) would stay ignored in the child.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
  // putenv keeps the pointer and makes no copy; the strings in options outlive it here because
  // execv follows.
  for (const std::string& entry : options.setEnv) putenv(const_cast<char*>(entry.c_str()));
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// A child that calls exit(3) gives 3; one killed by a signal gives -1.
int ExitCodeOf(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& args, const ProcessOptions& options) {
  TempDir scratch;
  const std::string outPath = scratch.dir() + "out";
  const std::string errPath = scratch.dir() + "err";
  const bool stdoutElsewhere = !options.stdoutPath.empty();
  int outFd = -1;
  if (stdoutElsewhere) {
    if (options.terminal == Terminal::kBoth)
      throw std::invalid_argument("stdoutPath and Terminal::kBoth both set stdout");
    outFd = open(options.stdoutPath.c_str(), O_WRONLY);
    if (outFd < 0) throw std::runtime_error("cannot open " + options.stdoutPath);
  } else {
    outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int terminal = -1;
  if (options.terminal != Terminal::kNone) {
    int replica = -1;
    termios raw{};
    cfmakeraw(&raw);  // bytes pass unchanged: no "\n" to "\r\n"
    if (openpty(&terminal, &replica, nullptr, &raw, nullptr) != 0)
      throw std::runtime_error("openpty failed");
    // The executed program must not inherit the controlling side of its own terminal.
    fcntl(terminal, F_SETFD, FD_CLOEXEC);
    close(errFd);
    errFd = replica;
    if (options.terminal == Terminal::kBoth) {
      close(outFd);
      // A second descriptor, so that the parent can close outFd and errFd separately.
      outFd = dup(replica);
    }
  }
  const pid_t pid = fork();
  if (pid == 0) ExecChild(args, options, outFd, errFd);
  if (options.onStarted) options.onStarted(pid);
  // While the parent held the replica open, ReadUntilClosed would never see the terminal close.
  close(outFd);
  close(errFd);

  ProcessResult result;
  // Read before waiting: a child blocked on a full terminal buffer would never exit.
  const std::string onTerminal = terminal >= 0 ? ReadUntilClosed(terminal) : "";
  if (terminal >= 0) close(terminal);
  result.exitCode = ExitCodeOf(pid);
  if (options.terminal == Terminal::kBoth) {
    result.out = onTerminal;
  } else {
    if (!stdoutElsewhere) result.out = ReadWhole(outPath);
    result.err = options.terminal == Terminal::kStderr ? onTerminal : ReadWhole(errPath);
  }
  return result;
}

}  // namespace vestrel::testing
