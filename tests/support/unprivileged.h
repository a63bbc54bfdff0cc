// Runs part of a test as a user without privileges, so that what a file's
// permissions refuse is refused even when the tests run as root (as CI does):
// root writes to a read-only file.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace vestrel::testing {

/// The user and group that a test run as root works as: "nobody".
constexpr uid_t kUnprivilegedId = 65534;

/// As root, gives `path` to the unprivileged user, so that it may work there;
/// else leaves it to the user running the tests.
inline void GiveToUnprivileged(const std::string& path) {
  if (geteuid() == 0 && chown(path.c_str(), kUnprivilegedId, kUnprivilegedId) != 0)
    std::perror(path.c_str());
}

enum class Unprivileged { kTrue, kFalse, kCannotDropPrivileges };

/// Runs `body` in a child process, as the unprivileged user when running as
/// root, and tells what it returned. The body must not use the test's
/// assertions: they would be lost with the child.
inline Unprivileged RunUnprivileged(const std::function<bool()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedId) != 0 ||
                           setuid(kUnprivilegedId) != 0))
      _exit(2);
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
    return Unprivileged::kCannotDropPrivileges;
  if (WEXITSTATUS(status) == 2) return Unprivileged::kCannotDropPrivileges;
  return WEXITSTATUS(status) == 0 ? Unprivileged::kTrue : Unprivileged::kFalse;
}

}  // namespace vestrel::testing
