/*
 * Parses a comma-separated list into inclusive ranges and looks statuses up in them. A single
 * status becomes a range with equal ends, so the lookup has one case to handle; ranges may
 * overlap.
 */
#include "verify/accepted_statuses.h"

#include <algorithm>
#include <charconv>

namespace vestrel {
namespace {

constexpr long kLowest = 100;
constexpr long kHighest = 599;

/// `text` as a status from kLowest to kHighest, digits only.
std::optional<long> StatusOf(std::string_view text) {
  long status = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), status);
  // The end check refuses a number with something after it, such as "200x".
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      status < kLowest || status > kHighest)
    return std::nullopt;
  return status;
}

}  // namespace

AcceptedStatuses::AcceptedStatuses() : ranges_{{200, 299}} {}

std::optional<AcceptedStatuses> AcceptedStatuses::Parse(std::string_view list, std::string& why) {
  AcceptedStatuses accepted;
  accepted.ranges_.clear();
  // With <= the empty item after a final comma is still examined, so "200," is refused, as is an
  // empty list.
  for (size_t start = 0; start <= list.size();) {
    const size_t comma = std::min(list.find(',', start), list.size());
    const std::string_view item = list.substr(start, comma - start);
    const size_t dash = item.find('-');
    const std::optional<long> first = StatusOf(item.substr(0, dash));
    // Without a dash both ends are the same: "403" becomes 403 to 403.
    const std::optional<long> last =
        dash == std::string_view::npos ? first : StatusOf(item.substr(dash + 1));
    if (!first || !last || *last < *first) {
      why = "takes statuses from 100 to 599 and ranges such as 200-299, separated by commas; '" +
            std::string(item) + "' is neither";
      return std::nullopt;
    }
    accepted.ranges_.emplace_back(*first, *last);
    start = comma + 1;
  }
  return accepted;
}

bool AcceptedStatuses::Contains(long status) const {
  return std::any_of(ranges_.begin(), ranges_.end(), [status](const auto& range) {
    return status >= range.first && status <= range.second;
  });
}

}  // namespace vestrel
