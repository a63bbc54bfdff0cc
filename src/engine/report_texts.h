// Every text of the report and of the notices, in one place: the captions,
// the messages, the headings and counts of the report's sections, and the
// layout of each kind of report line. The catalog gives each message in
// Japanese (the desktop program's texts, byte for byte) and in English; the
// window speaks Japanese, the command line the user's language. Texts are
// UTF-8; paths and link values are copied into lines as the bytes they are.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/suggestion.h"

namespace vestrel::texts {

enum class Language : uint8_t { kJapanese, kEnglish };

/// The messages of the catalog. A text may hold "{0}", "{1}"... for the
/// values Format fills in.
enum class Message : uint8_t {
  kWarningCaption,
  kErrorCaption,
  kReportCaption,
  kFinished,
  kInterrupted,
  kNotHtmlPage,  ///< {0}: the root page given
  kFileLimitReached,
  kDirLimitReached,
  kOutsideLinkNotWalked,  ///< {0}: the link, {1}: where it leads
  kCouldNotRead,          ///< {0}: the path, {1}: why
  kCheckHeading,
  kCheckEnd,
  kPageQueueFull,
  kExternalTableFull,
  kUnusedFilesHeading,
  kUnusedDirsHeading,
  kExternalHeading,
  kMissingFragmentsHeading,
  kOrphanPagesHeading,
  kBrokenCount,
  kUnusedFilesCount,
  kUnusedFilesBeneath,
  kUnusedDirsCount,
  kExternalCount,
  kMissingFragmentsCount,
  kOrphanBrokenCount,
  kOutsideHeading,
  kOutsideCount,
  kBadUrlHeading,
  kBadUrlCount,
  kLetterCaseHeading,
  kLetterCaseCount,
  kConfirmed,
  kUnconfirmed,
  kListedLinksCount,
  kUnconfirmedLinksCount,
  // The command line's progress line.
  kCheckingProgress,   ///< {0}: pages scanned, {1}: pages queued, {2}: broken links
  kVerifyingProgress,  ///< {0}: the latest progress text, {1}: the link requested
  // The verification's progress texts.
  kHostResolved,
  kInvalidHost,
  kConnected,
  kConnectionFailed,
  kBytesSent,      ///< {0}: bytes sent, {1}: bytes announced
  kBytesReceived,  ///< {0}: bytes announced, {1}: bytes received
  kRedirected,
  kSucceeded,
  kFailed,
  kDisconnected,
  kNoAnswer,
  kWaitingToRetry,  ///< {0}: whole seconds
  kCount,
};

/// `message` in `language`.
std::string_view Text(Message message, Language language);
/// `message` in `language` with each "{N}" replaced by `values`' Nth, which
/// is copied as it is.
std::string Format(Message message, Language language,
                   std::initializer_list<std::string_view> values);
/// A report line's number as the report in `language` shows it: the Japanese
/// report counts from 0, as the desktop program always has, the English one
/// from 1, as editors do.
int32_t ReportLineNumber(int32_t line, Language language);

// The Japanese texts that the window and the tests name; the catalog gives
// them with their English ones.
inline constexpr std::string_view kWarningCaption = "警告";
inline constexpr std::string_view kErrorCaption = "エラ－";
inline constexpr std::string_view kReportCaption = "報告";
inline constexpr std::string_view kFinished = "終了しました";
inline constexpr std::string_view kCheckHeading = "リンク不明のフアイルのチェック";
inline constexpr std::string_view kCheckEnd = "Ｃｈｅｃｋ終了";
inline constexpr std::string_view kUnusedFilesHeading = "未使用のフアイルのチェック";
inline constexpr std::string_view kUnusedDirsHeading =
    "未使用の可能性のあるデイレクトリ－のチェック";
inline constexpr std::string_view kExternalHeading = "外部リンク";
inline constexpr std::string_view kMissingFragmentsHeading = "リンク先に無いアンカ－のチェック";
inline constexpr std::string_view kOrphanPagesHeading =
    "どこからもリンクされていないページのリンク不明のチェック";

// The desktop program's own notices, which only the window shows: the
// command line says what they mean on a terminal (kInterrupted, kNotHtmlPage).
inline constexpr std::string_view kNoPageChosen = "フアイル名を入力して下さい";
inline constexpr std::string_view kNotHtml = "ＨＴＭＬフアイル　ではないようです";
inline constexpr std::string_view kChoosePageFirst = "フアイルを選択して下さい　！";
inline constexpr std::string_view kPageTooLarge = "フアイルが大き過ぎます";
inline constexpr std::string_view kStoppedClosing =
    "閉じるボッタんが押されたので、プログラムを終了します";

/// The inventory reached `limit` files.
std::string FileLimitReached(int32_t limit, Language language = Language::kJapanese);
/// The inventory reached `limit` directories.
std::string DirLimitReached(int32_t limit, Language language = Language::kJapanese);

// The check's report. Each line's layout is that of the Japanese report in
// either language.
/// The inventory leaves out the directory link `link`, which leads outside the
/// site to `target`.
std::string OutsideLinkNotWalked(std::string_view link, std::string_view target,
                                 Language language = Language::kJapanese);
/// The page queue reached `limit` pages.
std::string PageQueueFull(int32_t limit, Language language = Language::kJapanese);
/// The external-link table reached `limit` links.
std::string ExternalTableFull(int32_t limit, Language language = Language::kJapanese);

/// A broken link: "%-40s  Line=%6d  :  %-s", never cut.
std::string BrokenLinkLine(std::string_view page, int32_t line, std::string_view target,
                           Language language = Language::kJapanese);
/// A link written as a local file URL (a red line).
std::string FileUrlWarningLine(std::string_view page, int32_t line, std::string_view asWritten,
                               Language language = Language::kJapanese);
/// A count line of the report: `message` (kBrokenCount...kOrphanBrokenCount,
/// kListedLinksCount, kUnconfirmedLinksCount) with `count`.
std::string CountLine(Message message, int32_t count, Language language = Language::kJapanese);
/// An external link of the check's report: "page<TAB> : url".
std::string ExternalLinkLine(std::string_view page, std::string_view url);

// The verification's report and the listings, grouped by page: a page's line
// comes ahead of its links.
/// "line<TAB>確認<TAB><TAB>url", or 不明 (a red line) when not confirmed.
std::string VerdictLine(int32_t line, bool confirmed, std::string_view url,
                        Language language = Language::kJapanese);
/// "<TAB>line<TAB>url".
std::string ListingLine(int32_t line, std::string_view url,
                        Language language = Language::kJapanese);

// Suggestions.
/// Why a suggestion names its target, as a clause in `language`.
std::string_view SuggestionReasonText(SuggestionReason reason, Language language);
/// The line the text report adds under a finding with a suggestion: what to
/// write (`shown`) and why, indented.
std::string SuggestionLine(std::string_view shown, SuggestionReason reason, Language language);
/// The head line of a broken target's group: the target and how many links
/// name it.
std::string TargetGroupLine(std::string_view target, size_t links, Language language);
/// A link of a broken target's group, indented: its page and line.
std::string GroupedLinkLine(std::string_view page, int32_t line, Language language);
/// What a finding's message adds for its suggestion (the link to write and
/// why), after the message's own words.
std::string SuggestionNote(std::string_view value, SuggestionReason reason, Language language);

}  // namespace vestrel::texts
