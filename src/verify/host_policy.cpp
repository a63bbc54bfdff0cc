/*
 * Picks the settings that apply to a host and turns their written form into usable values. The
 * check and parse functions judge raw text and keep no state, while the lookup scans a stored list
 * that holds one entry per pattern. Header values stay unexpanded until the expansion step, which
 * asks the given environment function for each variable at every call.
 */
#include "verify/host_policy.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace vestrel {
namespace {

bool IsHostByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

/// The longest interval taken: a day.
constexpr int64_t kIntervalMaxMs = int64_t{24} * 60 * 60 * 1000;

}  // namespace

std::optional<std::string> ProcessEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  // A variable that is set but empty gives an empty string, not nullopt, so callers can tell it
  // from an unset one.
  return value ? std::optional<std::string>(value) : std::nullopt;
}

void HostPolicies::Add(HostPolicy policy) {
  const auto same = std::find_if(policies_.begin(), policies_.end(),
                                 [&](const HostPolicy& p) { return p.pattern == policy.pattern; });
  if (same != policies_.end())
    *same = std::move(policy);
  else
    policies_.push_back(std::move(policy));
}

// The result points into policies_, so a later Add may leave it dangling or change what it shows.
const HostPolicy* HostPolicies::For(std::string_view host) const {
  const HostPolicy* best = nullptr;
  size_t bestLength = 0;
  for (const HostPolicy& policy : policies_) {
    if (policy.pattern == host) return &policy;
    if (!policy.pattern.starts_with("*.")) continue;
    const std::string_view domain = std::string_view(policy.pattern).substr(1);  // ".example.com"
    // The domain keeps its leading dot, so "*.example.com" covers "a.example.com" but not
    // "badexample.com". Between "*.example.com" and "*.b.example.com", the host "a.b.example.com"
    // gets the second, whatever their order.
    if (host.size() > domain.size() && host.ends_with(domain) && domain.size() > bestLength) {
      best = &policy;
      bestLength = domain.size();
    }
  }
  return best;
}

std::string CheckHostPattern(std::string_view pattern) {
  std::string_view name = pattern;
  if (name.starts_with("*.")) name.remove_prefix(2);
  if (name.empty() || name.front() == '.' || name.back() == '.' ||
      !std::all_of(name.begin(), name.end(), IsHostByte))
    return "must be a host name in lower case ASCII, or \"*.\" and one, not '" +
           std::string(pattern) + "'";
  return {};
}

std::string CheckHeaderName(std::string_view name) {
  static constexpr std::string_view kTokenBytes = "!#$%&'*+-.^_`|~";
  const bool token = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           kTokenBytes.find(c) != std::string_view::npos;
  });
  return token ? std::string() : "is no header name: '" + std::string(name) + "'";
}

std::optional<std::chrono::milliseconds> ParseInterval(std::string_view text) {
  int64_t scale = 1000;
  // "ms" must be tested before "s", which it also ends with.
  if (text.ends_with("ms")) {
    text.remove_suffix(2);
    scale = 1;
  } else if (text.ends_with("s")) {
    text.remove_suffix(1);
  }
  int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Dividing the bound by the scale keeps the later product from overflowing: "86400s" passes,
  // "86401s" does not. Trailing characters fail too, as in "1.5s".
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || number < 0 ||
      number > kIntervalMaxMs / scale)
    return std::nullopt;
  return std::chrono::milliseconds(number * scale);
}

std::vector<std::string> ExpandedHeaders(const HostPolicy& policy, Environment environment) {
  std::vector<std::string> lines;
  for (const auto& [name, written] : policy.headers) {
    std::string value;
    bool complete = true;
    for (size_t at = 0; at < written.size();) {
      const size_t open = written.find("${", at);
      // An unclosed "${" is kept as literal text.
      const size_t close = open == std::string::npos ? open : written.find('}', open + 2);
      if (close == std::string::npos) {
        value += written.substr(at);
        break;
      }
      value += written.substr(at, open - at);
      const std::optional<std::string> variable =
          environment(written.substr(open + 2, close - open - 2));
      complete = complete && variable.has_value();
      value += variable.value_or("");
      // Scanning resumes after the brace, so a "${" inside a variable's value is not expanded.
      at = close + 1;
    }
    // A line break in the value would begin another header line.
    if (complete && value.find_first_of("\r\n") == std::string::npos && !value.empty())
      lines.push_back(name + ": " + value);
  }
  return lines;
}

}  // namespace vestrel
