// The verdicts kept across runs: each URL that a verification confirmed, with
// the time it did, in a JSON file read before the verification and written
// whole, atomically, after it, merged under a lock with what another run
// saved meanwhile. Unconfirmed URLs are always asked again; of each, the cache
// keeps how many runs in a row failed it and since when.
// A file that is not recognisably this cache is never written.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace vestrel {

class VerdictCache {
 public:
  using Time = std::chrono::system_clock::time_point;

  /// The runs in a row that failed a URL.
  struct FailingStreak {
    int32_t runs = 0;
    int64_t since = 0;  ///< the first of them, seconds since the epoch
    int64_t last = 0;   ///< the latest
  };
  /// A streak not fed for this long is dropped: its link is likely gone.
  static constexpr std::chrono::hours kStreakKept{24 * 90};

  /// What Load found.
  enum class Opened {
    kReady,       ///< read, or to be made: saved at the end
    kLeftAlone,   ///< not this program's cache, or unreadable: never written
    kUnwritable,  ///< this cache, or none yet, but it cannot be written
  };

  /// An empty cache for `path`, in which a confirmation holds for `maxAge`.
  VerdictCache(std::string path, std::chrono::seconds maxAge);

  /// Reads the file. A missing file is made at the first save (mode 0600
  /// less the umask: its URLs may hold passwords); a damaged one of this
  /// program starts empty and is rewritten; anything else is left alone and
  /// the cache stays empty. `message` says what the user should be told
  /// (empty when nothing).
  Opened Load(std::string& message);
  /// True when `url` was confirmed less than the maximum age before `now`.
  bool Holds(const std::string& url, Time now) const;
  /// This run's verdict for `url`: a confirmation is kept with its time and
  /// ends its failing streak; a failure drops the confirmation and lengthens
  /// the streak.
  void Record(const std::string& url, bool confirmed, Time now);
  /// `url` met a wall against robots: no confirmation is kept, and its
  /// streak stays as it was, neither broken nor longer.
  void RecordBlocked(const std::string& url);
  /// The failing streak of `url`, this run's verdict included; none when
  /// its last verdict was a confirmation, or there is none.
  std::optional<FailingStreak> Streak(const std::string& url) const;
  /// Where permanent redirects led this run's confirmation of `url` (empty:
  /// nowhere), kept beside the confirmation so that a cached verdict still
  /// tells the link moved.
  void RecordMove(const std::string& url, const std::string& movedTo);
  /// Where a held confirmation of `url` was led; empty for none.
  std::string MovedTo(const std::string& url) const;
  /// Writes the confirmations that still hold at `now`: under a lock, those
  /// the file holds now (another run may have saved meanwhile) with this
  /// run's verdicts over them, replacing the file at once. Writes nothing
  /// when Load left the file alone. False when it cannot, with `why` set.
  bool Save(Time now, std::string& why) const;

 private:
  std::string path_;
  std::chrono::seconds maxAge_;
  std::map<std::string, int64_t> confirmed_;  ///< URL, seconds since the epoch
  std::map<std::string, std::string> moved_;  ///< URL, where it moved; confirmed URLs only
  std::map<std::string, FailingStreak> failing_;
  std::set<std::string> recorded_;  ///< the URLs this run has a verdict for
  bool leftAlone_ = false;
};

}  // namespace vestrel
