// A fixture site in a temporary directory and a check of it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "site_check.h"
#include "support/temp_dir.h"

namespace vestrel::testing {

class HostileSite : public ::testing::Test {
 protected:
  std::string root() const { return tmp_.dir(); }
  std::string Write(const std::string& relative, const std::string& bytes) {
    return tmp_.Write(relative, bytes);
  }

  /// Valid inventory entries, relative to the root ("" is the root itself).
  std::vector<std::string> Files() const;
  std::vector<std::string> Dirs() const;

  TempDir tmp_;
  SiteCheck check_;
};

}  // namespace vestrel::testing
