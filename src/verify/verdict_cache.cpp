#include "verify/verdict_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace vestrel {
namespace {

/// The key that marks a file as this cache, and the layout it names.
constexpr char kFormatKey[] = "vestrelVerdictCache";
constexpr int kFormatVersion = 1;
constexpr char kConfirmedKey[] = "confirmed";
/// A larger file is not one this program wrote for any site it can check.
constexpr std::streamoff kMaxFileSize = 64 << 20;

int64_t SecondsOf(VerdictCache::Time time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

bool WriteAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

VerdictCache::VerdictCache(std::string path, std::chrono::seconds maxAge)
    : path_(std::move(path)), maxAge_(maxAge) {}

std::string VerdictCache::Load() {
  confirmed_.clear();
  std::ifstream file(path_, std::ios::binary | std::ios::ate);
  if (!file) return path_ + ": cannot be read; starting without cached verdicts";
  if (file.tellg() > kMaxFileSize) return path_ + ": too large for a verdict cache; ignored";
  file.seekg(0);
  const nlohmann::json cache = nlohmann::json::parse(file, nullptr, /*allow_exceptions=*/false);
  if (cache.is_discarded()) return path_ + ": not valid JSON; ignored";
  const auto format = cache.is_object() ? cache.find(kFormatKey) : cache.end();
  if (!cache.is_object() || format == cache.end() || *format != kFormatVersion ||
      !cache.contains(kConfirmedKey) || !cache[kConfirmedKey].is_object())
    return path_ + ": not a verdict cache of this program; ignored";
  std::map<std::string, int64_t> confirmed;
  for (const auto& [url, time] : cache[kConfirmedKey].items()) {
    if (!time.is_number_integer()) return path_ + ": a time is not a number; ignored";
    confirmed[url] = time.get<int64_t>();
  }
  confirmed_ = std::move(confirmed);
  return {};
}

bool VerdictCache::Holds(const std::string& url, Time now) const {
  const auto found = confirmed_.find(url);
  if (found == confirmed_.end()) return false;
  // A time ahead of the clock holds nothing: the clock or the file is wrong.
  const int64_t age = SecondsOf(now) - found->second;
  return age >= 0 && age < maxAge_.count();
}

void VerdictCache::Record(const std::string& url, bool confirmed, Time now) {
  if (confirmed)
    confirmed_[url] = SecondsOf(now);
  else
    confirmed_.erase(url);
}

bool VerdictCache::Save(Time now, std::string& why) const {
  nlohmann::ordered_json held = nlohmann::ordered_json::object();
  for (const auto& [url, time] : confirmed_) {
    if (Holds(url, now)) held[url] = time;
  }
  nlohmann::ordered_json cache;
  cache[kFormatKey] = kFormatVersion;
  cache[kConfirmedKey] = std::move(held);
  // Invalid UTF-8 in a URL is written as the replacement character rather
  // than failing the whole file; such a URL is then simply not found.
  const std::string text =
      cache.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  // Written beside the file and renamed over it, so that a reader never sees
  // half of it and a failure leaves the old one.
  std::string temporary = path_ + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    why = path_ + ": " + std::strerror(errno);
    return false;
  }
  const bool written = WriteAll(fd, text) && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
  const int error = errno;
  const bool closed = close(fd) == 0;
  if (!written || !closed || rename(temporary.c_str(), path_.c_str()) != 0) {
    why = path_ + ": " + std::strerror(written && closed ? errno : error);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace vestrel
