// What the user's config sets for one host or a family of them: the statuses
// that confirm, how many requests at once, the pause between two, the wait,
// the retries and headers of its own. A header's value may name environment
// variables ("Bearer ${GITHUB_TOKEN}"), read only when the request is made,
// so that no secret is kept, shown or saved; it goes only to its host.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "verify/accepted_statuses.h"

namespace vestrel {

struct HostPolicy {
  /// A host name ("github.com", lower case), or "*." and the domain whose
  /// subdomains it covers ("*.example.com": a.example.com, not example.com).
  std::string pattern;
  std::optional<AcceptedStatuses> accept;
  std::optional<int32_t> perHost;
  /// Least time between the starts of two requests to the host.
  std::chrono::milliseconds interval{0};
  std::optional<std::chrono::milliseconds> timeout;  ///< longest any one wait may last
  std::optional<int32_t> retries;
  /// Header names and values as written, variables unexpanded.
  std::vector<std::pair<std::string, std::string>> headers;
};

/// Reads an environment variable; tests give their own.
using Environment = std::optional<std::string> (*)(const std::string& name);
std::optional<std::string> ProcessEnvironment(const std::string& name);

class HostPolicies {
 public:
  /// Adds `policy`, replacing one of the same pattern.
  void Add(HostPolicy policy);
  /// The policy of `host` (lower case): its own, else that of the longest
  /// "*." domain it lies under; null when none.
  const HostPolicy* For(std::string_view host) const;
  bool empty() const { return policies_.empty(); }

 private:
  std::vector<HostPolicy> policies_;
};

/// Why `pattern` names no host ("" when it does): a host name, or "*." and one.
std::string CheckHostPattern(std::string_view pattern);
/// Why `name` is no header name that a policy may set, or "".
std::string CheckHeaderName(std::string_view name);
/// An interval as written: "500ms", "2s", or a whole number of seconds.
std::optional<std::chrono::milliseconds> ParseInterval(std::string_view text);

/// The header lines ("Name: value") of `policy` with each ${NAME} replaced by
/// the variable's value. A header whose variable is unset, or whose value would
/// break the line, is not sent.
std::vector<std::string> ExpandedHeaders(const HostPolicy& policy,
                                         Environment environment = ProcessEnvironment);

}  // namespace vestrel
