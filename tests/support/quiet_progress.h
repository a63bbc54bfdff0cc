// A verification's front end that shows nothing and never asks to stop.
#pragma once

#include "verify/link_verification.h"

namespace vestrel::testing {

class QuietProgress : public VerifyProgress {
 public:
  bool StopRequested() const override { return false; }
};

}  // namespace vestrel::testing
