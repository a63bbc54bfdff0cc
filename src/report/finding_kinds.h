// The kinds of finding the machine formats write, and their wording: one
// table that every writer reads, so that a kind is named, levelled and
// explained in one place.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/report_texts.h"

namespace vestrel::report {

enum class FindingKind {
  kBrokenLink,
  kMissingFragment,
  kOrphanBrokenLink,
  kFileUrl,
  kUnusedFile,
  kUnusedDirectory,
  kUnconfirmedExternalLink,
  kBlockedExternalLink,
  kUnreadable,
  kMovedLink,
  kHttpsAvailable,
  kOutsideLink,
  kBadUrl,
  kSitemapMissing,
  kSitemapOrphan,
  kBaseOutsideSite,
  kBaseMissingDirectory,
  kLetterCase,
  kPageQueueFull,
  kExternalLinksFull,
};

/// A kind's wording. A template names the values of a finding in braces:
/// {link} (as written), {target} (relative to the site root), {fullTarget},
/// {path}, {url}, {reason}, {limit}, {newUrl}.
struct FindingKindText {
  FindingKind kind;
  std::string_view id{};           ///< stable: SARIF's rule id, JUnit's failure type
  std::string_view name{};         ///< SARIF's rule name
  std::string_view level{};        ///< "error", "warning" or "note", as SARIF names them
  std::string_view title{};        ///< the title of a GitHub annotation
  std::string_view description{};  ///< a sentence: what a finding of the kind is
  std::string_view help{};         ///< what it means and how to fix it
  /// The heading of the kind's section, and the name of its count.
  std::string_view heading{};
  std::string_view countName{};
  /// The message of a finding, a sentence without its full stop; and in
  /// Japanese (the lines format).
  std::string_view message{};
  std::string_view messageJa{};
  /// A GitHub annotation's message, where it words the finding otherwise.
  std::string_view annotation{};
  /// The finding in plain words (JUnit), values unquoted; `plainTitle`
  /// names it in short.
  std::string_view plain{};
  std::string_view plainTitle{};
  /// The name of a JUnit test case of the finding: what it tested, without
  /// its line, so that a case keeps its name (and its history in the CI
  /// system) while the page's lines move.
  std::string_view caseName{};
};

/// The word GNU's tools show for `level` ("error", "warning", "note") in
/// `language`, as in "file:1:1: error: ...".
std::string_view LevelWord(std::string_view level, texts::Language language);
/// A kind's message in `language`.
std::string_view MessageOf(const FindingKindText& text, texts::Language language);

/// The wording of `kind`.
const FindingKindText& TextOf(FindingKind kind);
/// Every kind that is a rule of its own (not a note of a full table), in the
/// order SARIF lists them.
std::span<const FindingKindText> RuleKinds();
/// The kind that tells `table` is full.
FindingKind FullTableKind(bool pageQueue);

/// The note that a full table of `kind` (kPageQueueFull or
/// kExternalLinksFull) at `limit` entries left findings out, without its
/// full stop.
std::string FullTableNote(FindingKind kind, int32_t limit);

/// What a link finding's message adds for its likely fix (the link to write,
/// its bytes escaped as the formats escape values, and why), in `language`;
/// empty without one.
std::string SuggestionNoteOf(const std::optional<Suggestion>& suggestion,
                             texts::Language language = texts::Language::kEnglish);

/// The values that fill a template; those a kind does not name stay empty.
struct FindingValues {
  std::string_view link{};
  std::string_view target{};
  std::string_view fullTarget{};
  std::string_view path{};
  std::string_view url{};
  std::string_view reason{};
  std::string_view limit{};
  std::string_view newUrl{};  ///< where a moved link lives, or its https:// form
  std::string_view count{};   ///< of an unused directory: the unused files beneath it
};

/// `pattern` with each {name} replaced by its value, in one pass: a value
/// that itself holds braces is never read as a placeholder.
std::string Fill(std::string_view pattern, const FindingValues& values);

/// A line as a report shows it, counted from 1, of the engine's line, which
/// counts from 0.
int64_t ShownLine(int32_t line);
std::string ShownLineText(int32_t line);
/// A finding's place as the formats for people show it, "line:column": the
/// shown line, and the column as the engine counts it (from 1, in bytes).
std::string LineColumnText(int32_t line, int32_t column);

}  // namespace vestrel::report
