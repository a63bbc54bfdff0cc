#include "verify/verdict_cache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/file_replacement.h"

namespace vestrel {
namespace {

/// The key that marks a file as this cache, and the layout it names.
constexpr char kFormatKey[] = "vestrelVerdictCache";
constexpr int kFormatVersion = 1;
constexpr char kConfirmedKey[] = "confirmed";
/// Optional: readers that know only the confirmations keep working.
constexpr char kFailingKey[] = "failing";
/// Where permanent redirects led confirmed URLs: optional too.
constexpr char kMovedKey[] = "moved";
/// A larger file is not one this program wrote for any site it can check.
constexpr size_t kMaxFileSize = 64 << 20;
/// Said of every file that is not this cache.
constexpr char kLeftAlone[] = "; left as it is, and the run goes on without a cache";

int64_t SecondsOf(VerdictCache::Time time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

/// A confirmation at `confirmed` holds at `now` for `maxAge`. A time ahead of
/// the clock holds nothing: the clock or the file is wrong.
bool StillHolds(int64_t confirmed, VerdictCache::Time now, std::chrono::seconds maxAge) {
  const int64_t age = SecondsOf(now) - confirmed;
  return age >= 0 && age < maxAge.count();
}

/// A descriptor closed with its owner, and with it any lock it holds.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

/// The text of the cache open at `fd`: up to one byte past the largest a
/// cache may be, so that a larger file is known as such. A device or FIFO
/// holds no cache: it is not read, and is empty.
bool ReadCacheText(int fd, std::string& text) {
  text.clear();
  struct stat status {};
  if (fstat(fd, &status) != 0) return false;
  if (!S_ISREG(status.st_mode)) return true;
  char block[1 << 16];
  while (text.size() <= kMaxFileSize) {
    const ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    text.append(block, static_cast<size_t>(got));
  }
  return true;
}

using Streaks = std::map<std::string, VerdictCache::FailingStreak>;

/// The failing streaks of `cache`; an entry that is not one is left out.
Streaks ParseStreaks(const nlohmann::json& cache) {
  Streaks streaks;
  const auto failing = cache.find(kFailingKey);
  if (failing == cache.end() || !failing->is_object()) return streaks;
  for (const auto& [url, entry] : failing->items()) {
    if (!entry.is_object()) continue;
    const auto runs = entry.find("runs");
    const auto since = entry.find("since");
    const auto last = entry.find("last");
    if (runs == entry.end() || since == entry.end() || last == entry.end() ||
        !runs->is_number_integer() || !since->is_number_integer() || !last->is_number_integer())
      continue;
    const int64_t count = runs->get<int64_t>();
    if (count < 1 || count > INT32_MAX) continue;
    streaks.emplace(url, VerdictCache::FailingStreak{static_cast<int32_t>(count),
                                                     since->get<int64_t>(), last->get<int64_t>()});
  }
  return streaks;
}

/// The moves `cache` holds; entries that are not text are passed over.
void ReadMoves(const nlohmann::json& cache, std::map<std::string, std::string>& moved) {
  const auto found = cache.find(kMovedKey);
  if (found == cache.end() || !found->is_object()) return;
  for (const auto& [url, to] : found->items()) {
    if (to.is_string()) moved.emplace(url, to.get<std::string>());
  }
}

/// The confirmations, moves and failing streaks in `text`, or false with `why` set
/// when it is not recognisably this program's cache (then it must not be
/// written). An empty text is an empty cache; a cache of this layout with a
/// time that is not a number is kept as an empty one, with `why` saying so.
bool ParseCache(const std::string& text, std::map<std::string, int64_t>& confirmed,
                std::map<std::string, std::string>& moved, Streaks& failing, std::string& why) {
  confirmed.clear();
  moved.clear();
  failing.clear();
  if (text.empty()) return true;
  if (text.size() > kMaxFileSize) {
    why = "too large for a verdict cache";
    return false;
  }
  const nlohmann::json cache = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (cache.is_discarded()) {
    why = "not valid JSON";
    return false;
  }
  const auto format = cache.is_object() ? cache.find(kFormatKey) : cache.end();
  if (!cache.is_object() || format == cache.end() || *format != kFormatVersion ||
      !cache.contains(kConfirmedKey) || !cache[kConfirmedKey].is_object()) {
    why = "not a verdict cache of this program";
    return false;
  }
  for (const auto& [url, time] : cache[kConfirmedKey].items()) {
    if (!time.is_number_integer()) {
      confirmed.clear();
      why = "a time is not a number; starting without cached verdicts";
      return true;
    }
    confirmed.emplace(url, time.get<int64_t>());
  }
  ReadMoves(cache, moved);
  failing = ParseStreaks(cache);
  return true;
}

/// What OpenLocked gives for a device or FIFO: no lock, and nothing to read
/// again (a FIFO held open here would be its own reader).
constexpr int kNothingToLock = -2;

/// Opens the cache at `path` (made empty when missing) and, when it is a
/// regular file, takes an exclusive lock on it, released when the
/// descriptor is closed. The lock is on the file the name holds once it is
/// taken: a run that waited while another renamed its new file in locks
/// that one. -1 with `why` set on failure.
int OpenLocked(const std::string& path, std::string& why) {
  for (;;) {
    const int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
      why = path + ": " + std::strerror(errno);
      return -1;
    }
    struct stat held {};
    if (fstat(fd, &held) == 0 && !S_ISREG(held.st_mode)) {
      close(fd);
      return kNothingToLock;
    }
    int locked;
    while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    struct stat named {};
    if (locked == 0 && stat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino)
      return fd;
    const int error = errno;
    close(fd);
    if (locked != 0) {
      why = path + ": cannot be locked: " + std::strerror(error);
      return -1;
    }
  }
}

}  // namespace

VerdictCache::VerdictCache(std::string path, std::chrono::seconds maxAge)
    : path_(std::move(path)), maxAge_(maxAge) {}

VerdictCache::Opened VerdictCache::Load(std::string& message) {
  confirmed_.clear();
  moved_.clear();
  failing_.clear();
  recorded_.clear();
  message.clear();
  leftAlone_ = false;
  const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && errno != ENOENT) {
    const std::string reason = std::strerror(errno);
    // No file can be there (a path through a file): nothing to leave alone.
    if (std::string why = FileReplacement::CheckWritable(path_); !why.empty()) {
      message = why;
      return Opened::kUnwritable;
    }
    message = path_ + ": cannot be read: " + reason + kLeftAlone;
    leftAlone_ = true;
    return Opened::kLeftAlone;
  }
  if (fd >= 0) {
    std::string text;
    const bool read = ReadCacheText(fd, text);
    const int error = errno;
    close(fd);
    std::string why;
    if (!read || !ParseCache(text, confirmed_, moved_, failing_, why)) {
      message = path_ + ": " + (read ? why : "cannot be read: " + std::string(strerror(error))) +
                kLeftAlone;
      leftAlone_ = true;
      return Opened::kLeftAlone;
    }
    if (!why.empty()) message = path_ + ": " + why;
  }
  if (std::string why = FileReplacement::CheckWritable(path_); !why.empty()) {
    message = why;
    return Opened::kUnwritable;
  }
  if (fd < 0) message = path_ + ": not found; a new cache is made";
  return Opened::kReady;
}

bool VerdictCache::Holds(const std::string& url, Time now) const {
  const auto found = confirmed_.find(url);
  return found != confirmed_.end() && StillHolds(found->second, now, maxAge_);
}

void VerdictCache::Record(const std::string& url, bool confirmed, Time now) {
  // One verdict a run: a URL asked again in the same run counts once.
  const bool first = recorded_.insert(url).second;
  moved_.erase(url);
  if (confirmed) {
    confirmed_[url] = SecondsOf(now);
    failing_.erase(url);
    return;
  }
  confirmed_.erase(url);
  const int64_t at = SecondsOf(now);
  const auto [streak, added] = failing_.try_emplace(url, FailingStreak{0, at, at});
  if (!added && !first) return;
  if (streak->second.runs < INT32_MAX) ++streak->second.runs;
  streak->second.last = at;
}

void VerdictCache::RecordBlocked(const std::string& url) {
  recorded_.insert(url);
  confirmed_.erase(url);
  moved_.erase(url);
}

void VerdictCache::RecordMove(const std::string& url, const std::string& movedTo) {
  if (movedTo.empty())
    moved_.erase(url);
  else if (confirmed_.contains(url))
    moved_[url] = movedTo;
}

std::string VerdictCache::MovedTo(const std::string& url) const {
  const auto found = moved_.find(url);
  return found == moved_.end() ? std::string() : found->second;
}

std::optional<VerdictCache::FailingStreak> VerdictCache::Streak(const std::string& url) const {
  const auto found = failing_.find(url);
  if (found == failing_.end()) return std::nullopt;
  return found->second;
}

bool VerdictCache::Save(Time now, std::string& why) const {
  if (leftAlone_) return true;
  const Descriptor lock(OpenLocked(path_, why));
  if (lock.fd() == -1) return false;
  // What the file holds now: this run's load, or another run's save since.
  std::string text;
  std::map<std::string, int64_t> merged;
  std::map<std::string, std::string> mergedMoves;
  Streaks mergedFailing;
  std::string damaged;
  if (lock.fd() != kNothingToLock && !ReadCacheText(lock.fd(), text)) {
    why = path_ + ": cannot be read: " + std::strerror(errno);
    return false;
  }
  if (!ParseCache(text, merged, mergedMoves, mergedFailing, damaged)) {
    why = path_ + ": became a file that is " + damaged + "; left as it is";
    return false;
  }
  for (const std::string& url : recorded_) {
    const auto found = confirmed_.find(url);
    if (found == confirmed_.end())
      merged.erase(url);
    else
      merged[url] = found->second;
    mergedMoves.erase(url);
    if (const auto move = moved_.find(url); move != moved_.end()) mergedMoves[url] = move->second;
    const auto streak = failing_.find(url);
    if (streak == failing_.end())
      mergedFailing.erase(url);
    else
      mergedFailing[url] = streak->second;
  }
  // The object is kept sorted by its key: each entry costs a logarithm.
  nlohmann::json held = nlohmann::json::object();
  for (const auto& [url, time] : merged) {
    if (StillHolds(time, now, maxAge_)) held.emplace(url, time);
  }
  nlohmann::json cache = nlohmann::json::object();
  cache[kFormatKey] = kFormatVersion;
  nlohmann::json moves = nlohmann::json::object();
  for (const auto& [url, to] : mergedMoves) {
    if (held.contains(url)) moves.emplace(url, to);
  }
  cache[kConfirmedKey] = std::move(held);
  if (!moves.empty()) cache[kMovedKey] = std::move(moves);
  nlohmann::json streaks = nlohmann::json::object();
  const int64_t kept = std::chrono::duration_cast<std::chrono::seconds>(kStreakKept).count();
  for (const auto& [url, streak] : mergedFailing) {
    if (SecondsOf(now) - streak.last < kept)
      streaks.emplace(
          url,
          nlohmann::json{{"runs", streak.runs}, {"since", streak.since}, {"last", streak.last}});
  }
  cache[kFailingKey] = std::move(streaks);
  // Invalid UTF-8 in a URL is written as the replacement character rather
  // than failing the whole file; such a URL is then simply not found.
  const std::string bytes =
      cache.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  const std::unique_ptr<FileReplacement> file = FileReplacement::Open(path_, 0600, why);
  if (!file) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file->stream()) != bytes.size()) {
    why = path_ + ": " + std::strerror(errno);
    return false;
  }
  return file->Commit(why);
}

}  // namespace vestrel
