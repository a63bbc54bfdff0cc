// The verdicts kept across runs: each URL that a verification confirmed, with
// the time it did, in a JSON file read before the verification and written
// whole, atomically, after it. Unconfirmed URLs are not kept: they are always
// asked again.
#pragma once

#include <chrono>
#include <map>
#include <string>

namespace vestrel {

class VerdictCache {
 public:
  using Time = std::chrono::system_clock::time_point;

  /// An empty cache for `path`, in which a confirmation holds for `maxAge`.
  VerdictCache(std::string path, std::chrono::seconds maxAge);

  /// Reads the file. A missing, unreadable, corrupt or foreign file leaves
  /// the cache empty; the text returned then says why (else it is empty).
  std::string Load();
  /// True when `url` was confirmed less than the maximum age before `now`.
  bool Holds(const std::string& url, Time now) const;
  /// This run's verdict for `url`: a confirmation is kept with its time, a
  /// failure drops what was kept.
  void Record(const std::string& url, bool confirmed, Time now);
  /// Writes the confirmations that still hold at `now`, replacing the file
  /// at once; false when it cannot, with the reason in `why`.
  bool Save(Time now, std::string& why) const;

 private:
  std::string path_;
  std::chrono::seconds maxAge_;
  std::map<std::string, int64_t> confirmed_;  ///< URL, seconds since the epoch
};

}  // namespace vestrel
