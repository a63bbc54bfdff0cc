// The one way a front end stops a run: the run asks between its steps (the
// check after each page, the verification as it serves events) and, once
// asked to stop, ends cleanly with a result that says it stopped.
#pragma once

namespace vestrel {

class StopRequest {
 public:
  virtual ~StopRequest() = default;
  /// True once the user asked to stop (the 中止 button, closing the window,
  /// a stop signal on the command line).
  virtual bool StopRequested() const = 0;
};

}  // namespace vestrel
