/*
 * Switches two capabilities off and on in the calling thread's effective set through raw capget
 * and capset calls, and makes and probes unreadable paths.
 */
#include "file_access.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vestrel::testing {
namespace {

constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool SetEffective(bool on) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  if (on) {
    // Only permitted bits can be raised, so an ordinary user gains nothing here.
    data[0].effective |= data[0].permitted & kOverrides;
  } else {
    data[0].effective &= ~kOverrides;
  }
  return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

WithoutAccessOverride::WithoutAccessOverride() : dropped_(SetEffective(false)) {}

WithoutAccessOverride::~WithoutAccessOverride() {
  if (dropped_) SetEffective(true);
}

void TakeAllPermissions(const std::string& path) {
  chmod(path.c_str(), 0);
}

bool CannotRead(const std::string& path) {
  // O_NONBLOCK keeps a named pipe without a writer from blocking; a missing path also counts as
  // unreadable.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return true;
  close(fd);
  return false;
}

}  // namespace vestrel::testing
