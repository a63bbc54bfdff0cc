// Permission faults for fixture trees. Root reads and lists everything
// whatever the permission bits say; these helpers take that power away from
// the test's thread for a while, so that the faults happen under root too.
#pragma once

#include <string>

namespace vestrel::testing {

/// While alive, the calling thread works without the capabilities that let
/// root ignore file permissions (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH); they
/// come back when it ends. Nothing changes for an ordinary user.
class WithoutAccessOverride {
 public:
  WithoutAccessOverride();
  ~WithoutAccessOverride();
  WithoutAccessOverride(const WithoutAccessOverride&) = delete;
  WithoutAccessOverride& operator=(const WithoutAccessOverride&) = delete;

 private:
  bool dropped_ = false;
};

/// Takes every permission from `path` (chmod 000).
void TakeAllPermissions(const std::string& path);

/// True when `path` cannot be opened for reading now, by this thread.
bool CannotRead(const std::string& path);

}  // namespace vestrel::testing
