// Suggestions: for a broken local link, the file of the inventory it most
// likely meant, found by the usual ways a site breaks (letter case, encoding,
// a compressed copy, the other page extension, root-relative against
// relative, a moved file, a near-miss spelling); for a missing fragment, the
// anchor it most likely meant. At most one is named, and none when two
// candidates are as likely: a guess would mislead.
//
// The indexes over the inventory are built on the first broken link, and a
// target's candidate is looked for once however many links name it, so a
// site without broken links pays nothing.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/check_tables.h"
#include "engine/letter_case.h"
#include "engine/suggestion.h"

namespace vestrel {

/// The spellings of `name` (bytes of a link of `page`) in the other encoding:
/// its UTF-8 text when it is in the encoding the page declares, and its bytes
/// in that encoding when it is UTF-8. Empty when the page declares none.
using OtherEncodings =
    std::function<std::vector<std::string>(const std::string& page, std::string_view name)>;

class LinkSuggestions {
 public:
  LinkSuggestions(const CheckTables& tables, std::vector<std::string> indexFiles,
                  OtherEncodings otherEncodings = {});

  /// For a broken link of `page`, written `asWritten`, whose target `target`
  /// (a full path; a directory's ends with "/") is not in the inventory.
  std::optional<Suggestion> ForBrokenLink(std::string_view page, std::string_view asWritten,
                                          std::string_view target);

 private:
  /// A step's candidate; a path left empty when the step found several.
  struct Found {
    SuggestionReason reason;
    std::string path;
  };
  /// The candidate of the steps that depend on the target alone, before the
  /// link's form is tried; nullopt for none.
  std::optional<Found> FindFor(const std::string& page, const std::string& target);
  std::optional<Found> FindByForm(std::string_view page, std::string_view asWritten);
  /// The same name in another directory, else a near one in the same.
  std::optional<Found> FindElsewhere(const std::string& target);
  void BuildIndexes();
  bool Holds(std::string_view path) const;
  /// The one file of `names` the inventory holds; nullopt for none, empty for
  /// several.
  std::optional<std::string> OneHeld(std::span<const std::string> names) const;
  std::string RootBase() const;

  const CheckTables& tables_;
  std::vector<std::string> indexFiles_;
  OtherEncodings otherEncodings_;
  bool indexed_ = false;
  /// Each file's full path in lower case, built when first asked.
  mutable LetterCaseIndex letterCase_;
  /// Each file name, to the one entry that has it; -1 when several do.
  std::unordered_map<std::string, int32_t> names_;
  /// Each directory, to the entries of the files directly in it.
  std::unordered_map<std::string, std::vector<int32_t>> dirFiles_;
  /// A target's candidates of the steps before and after the link's form.
  struct Candidates {
    std::optional<Found> first;
    std::optional<Found> last = std::nullopt;
    bool lastTried = false;
  };
  std::unordered_map<std::string, Candidates> byTarget_;
};

/// For a link written `asWritten` whose fragment `fragment` names none of
/// `anchors` of its target page: the one anchor that differs only in letter
/// case, else the one that differs only in "-" against "_".
std::optional<Suggestion> SuggestAnchor(std::string_view asWritten, std::string_view fragment,
                                        std::span<const std::string_view> anchors);

/// The link `asWritten` of `page` rewritten to name `target` (a full path):
/// its query and fragment kept; root-relative (from `rootBase`) when it was,
/// unless `relative`; else relative to the page, keeping the directory as
/// written when it still leads to the target's. Bytes that a URL cannot hold
/// are percent-encoded, and so is every byte beyond ASCII unless `rawBytes`.
std::string RewrittenLink(std::string_view page, std::string_view asWritten,
                          std::string_view target, std::string_view rootBase, bool relative,
                          bool rawBytes);

/// The number of single-byte edits that turn `a` into `b`, or `most` + 1 when
/// it is more than `most`.
size_t EditDistance(std::string_view a, std::string_view b, size_t most);

}  // namespace vestrel
