// The HTTP statuses of a final answer that confirm a link: 200-299 unless the
// user names others ("200-299,403" for sites that refuse robots).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vestrel {

class AcceptedStatuses {
 public:
  /// 200-299.
  AcceptedStatuses();

  /// The statuses of `list`: statuses and ranges of them ("200-299,403"),
  /// each from 100 to 599, separated by commas. Nullopt when the list is not
  /// one, with the reason in `why`.
  static std::optional<AcceptedStatuses> Parse(std::string_view list, std::string& why);

  bool Contains(long status) const;

 private:
  std::vector<std::pair<long, long>> ranges_;  ///< first and last status of each range
};

}  // namespace vestrel
