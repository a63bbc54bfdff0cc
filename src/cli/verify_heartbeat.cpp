#include "cli/verify_heartbeat.h"

namespace vestrel::cli {

void VerifyHeartbeat::Tick(Clock::time_point now) {
  if (now < due_) return;
  // After a long pause (a suspended job) one line, not one per interval missed.
  due_ = now + interval_;
  write_("verifying: " + std::to_string(confirmed_ + unconfirmed_) + " of " +
         std::to_string(total_) + " links done, " + std::to_string(confirmed_) + " confirmed, " +
         std::to_string(unconfirmed_) + " unconfirmed");
}

void VerifyHeartbeat::LinkVerified(const ExternalLink& link) {
  ++(link.confirmed ? confirmed_ : unconfirmed_);
}

}  // namespace vestrel::cli
