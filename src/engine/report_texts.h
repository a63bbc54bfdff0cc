// Every Japanese text of the report and of the notices, in one place: the
// captions, the messages, the headings and counts of the report's sections,
// and the layout of each kind of report line. Texts are UTF-8; paths and link
// values are copied into lines as the bytes they are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vestrel::texts {

// Notice captions.
inline constexpr std::string_view kWarningCaption = "警告";
inline constexpr std::string_view kErrorCaption = "エラ－";
inline constexpr std::string_view kReportCaption = "報告";

// Notices.
inline constexpr std::string_view kNoPageChosen = "フアイル名を入力して下さい";
inline constexpr std::string_view kNotHtml = "ＨＴＭＬフアイル　ではないようです";
inline constexpr std::string_view kChoosePageFirst = "フアイルを選択して下さい　！";
inline constexpr std::string_view kPageTooLarge = "フアイルが大き過ぎます";
inline constexpr std::string_view kFinished = "終了しました";
inline constexpr std::string_view kStoppedClosing =
    "閉じるボッタんが押されたので、プログラムを終了します";
/// The inventory reached `limit` files.
std::string FileLimitReached(int32_t limit);
/// The inventory reached `limit` directories.
std::string DirLimitReached(int32_t limit);

// The check's report.
inline constexpr std::string_view kCheckHeading = "リンク不明のフアイルのチェック";
inline constexpr std::string_view kCheckEnd = "Ｃｈｅｃｋ終了";
/// The inventory leaves out the directory link `link`, which leads outside the
/// site to `target`.
std::string OutsideLinkNotWalked(std::string_view link, std::string_view target);
/// The page queue reached `limit` pages.
std::string PageQueueFull(int32_t limit);
/// The external-link table reached `limit` links.
std::string ExternalTableFull(int32_t limit);
inline constexpr std::string_view kUnusedFilesHeading = "未使用のフアイルのチェック";
inline constexpr std::string_view kUnusedDirsHeading =
    "未使用の可能性のあるデイレクトリ－のチェック";
inline constexpr std::string_view kExternalHeading = "外部リンク";
inline constexpr std::string_view kMissingFragmentsHeading = "リンク先に無いアンカ－のチェック";
inline constexpr std::string_view kOrphanPagesHeading =
    "どこからもリンクされていないページのリンク不明のチェック";

/// A broken link: "%-40s  Line=%6d  :  %-s", never cut.
std::string BrokenLinkLine(std::string_view page, int32_t line, std::string_view target);
/// A link written as a local file URL (a red line).
std::string FileUrlWarningLine(std::string_view page, int32_t line, std::string_view asWritten);
std::string BrokenCountLine(int32_t count);
std::string UnusedFilesCountLine(int32_t count);
std::string UnusedDirsCountLine(int32_t count);
/// An external link of the check's report: "page<TAB> : url".
std::string ExternalLinkLine(std::string_view page, std::string_view url);
std::string ExternalCountLine(int32_t count);
std::string MissingFragmentsCountLine(int32_t count);
std::string OrphanBrokenCountLine(int32_t count);

// The verification's report and the listings, grouped by page: a page's line
// comes ahead of its links.
/// "line<TAB>確認<TAB><TAB>url", or 不明 (a red line) when not confirmed.
std::string VerdictLine(int32_t line, bool confirmed, std::string_view url);
/// "<TAB>line<TAB>url".
std::string ListingLine(int32_t line, std::string_view url);
std::string ListedLinksCountLine(int32_t count);
std::string UnconfirmedLinksCountLine(int32_t count);

}  // namespace vestrel::texts
