/*
 * Builds the report's lines and messages in Japanese or English. Two constant tables hold the
 * texts, indexed directly by the enum's value, and compile-time checks hold their entries to the
 * enum's order. Format fills a message's numbered places with values, and the functions for limits
 * and counts are thin calls of it. The lines with page, line number and link are put together
 * piece by piece instead, and they pass their line numbers through ReportLineNumber. Nothing here
 * keeps state between calls: each function gives back a new string or a view of constant text.
 */
#include "engine/report_texts.h"

#include <array>
#include <cstdio>

namespace vestrel::texts {
namespace {

// Both texts are patterns in which "{0}", "{1}" and so on mark where Format puts its values. A
// language may place them in another order: kBytesReceived has {0} first in Japanese and {1} first
// in English.
struct Entry {
  Message message;
  std::string_view japanese;
  std::string_view english;
};

// In the order of Message, so that a message is its entry's index.
constexpr std::array kCatalog{
    Entry{Message::kWarningCaption, kWarningCaption, "warning"},
    Entry{Message::kErrorCaption, kErrorCaption, "error"},
    Entry{Message::kReportCaption, kReportCaption, "note"},
    Entry{Message::kFinished, kFinished, "finished"},
    Entry{Message::kInterrupted, "中断しました", "interrupted"},
    Entry{Message::kNotHtmlPage, "HTML のページではありません: {0}", "not an HTML page: {0}"},
    Entry{Message::kFileLimitReached, "フアイルが{0}以上はチェック出来ません",
          "{0} files or more cannot be checked"},
    Entry{Message::kDirLimitReached, "デイレクトリ－が{0}以上はチェック出来ません",
          "{0} directories or more cannot be checked"},
    Entry{Message::kOutsideLinkNotWalked, "{0} leads outside the site, to {1}: not walked",
          "{0} leads outside the site, to {1}: not walked"},
    Entry{Message::kCouldNotRead, "could not read {0}: {1}", "could not read {0}: {1}"},
    Entry{Message::kCheckHeading, kCheckHeading, "Checking for broken links"},
    Entry{Message::kCheckEnd, kCheckEnd, "Check finished"},
    Entry{Message::kPageQueueFull,
          "チェックするページが{0}を超えました．これ以上のページはチェックしません",
          "more than {0} pages to check: the pages beyond are not checked"},
    Entry{Message::kExternalTableFull,
          "外部リンクが{0}を超えました．これ以上の外部リンクは記録しません",
          "more than {0} external links: the links beyond are not recorded"},
    Entry{Message::kUnusedFilesHeading, kUnusedFilesHeading, "Checking for unused files"},
    Entry{Message::kUnusedDirsHeading, kUnusedDirsHeading,
          "Checking for directories that may be unused"},
    Entry{Message::kExternalHeading, kExternalHeading, "External links"},
    Entry{Message::kMissingFragmentsHeading, kMissingFragmentsHeading,
          "Checking for anchors missing from the linked pages"},
    Entry{Message::kOrphanPagesHeading, kOrphanPagesHeading,
          "Checking for broken links in pages no link reaches"},
    Entry{Message::kBrokenCount, "　　リンク不明のフアイルは　：　{0}", "  Broken links : {0}"},
    Entry{Message::kUnusedFilesCount, "　　未使用の可能性のあるフアイルは　：　{0}",
          "  Files that may be unused : {0}"},
    Entry{Message::kUnusedFilesBeneath, "　　（うち　{0}　は下のデイレクトリ－の中）",
          "  ({0} of them beneath the directories below)"},
    Entry{Message::kUnusedDirsCount, "　　未使用の可能性のあるはデイレクトリ－　：　{0}",
          "  Directories that may be unused : {0}"},
    Entry{Message::kExternalCount, "外部リンクは　：　{0}", "External links : {0}"},
    Entry{Message::kMissingFragmentsCount, "　　アンカ－不明のリンクは　：　{0}",
          "  Links to missing anchors : {0}"},
    Entry{Message::kOrphanBrokenCount, "　　リンクされていないページのリンク不明は　：　{0}",
          "  Broken links in pages no link reaches : {0}"},
    Entry{Message::kOutsideHeading, "サイトの外のフアイルへのリンク",
          "Links to files outside the site"},
    Entry{Message::kOutsideCount, "　　サイトの外のフアイルへのリンクは　：　{0}",
          "  Links to files outside the site : {0}"},
    Entry{Message::kBadUrlHeading, "書き方の誤った URL", "Malformed URLs"},
    Entry{Message::kBadUrlCount, "　　書き方の誤った URL は　：　{0}", "  Malformed URLs : {0}"},
    Entry{Message::kLetterCaseHeading, "大文字・小文字の違うリンク",
          "Links in another letter case"},
    Entry{Message::kLetterCaseCount, "　　大文字・小文字の違うリンクは　：　{0}",
          "  Links in another letter case : {0}"},
    Entry{Message::kConfirmed, "確認", "confirmed"},
    Entry{Message::kUnconfirmed, "不明", "unconfirmed"},
    Entry{Message::kListedLinksCount, "{0}のリンクがありました", "{0} links found"},
    Entry{Message::kUnconfirmedLinksCount, " {0}　ヶ所の不明リンクがありました",
          " {0} unconfirmed links"},
    Entry{Message::kCheckingProgress, "checking: {0}/{1} pages, {2} broken links",
          "checking: {0}/{1} pages, {2} broken links"},
    Entry{Message::kVerifyingProgress, "verifying: {0}  {1}", "verifying: {0}  {1}"},
    Entry{Message::kHostResolved, "ホストがみつかりました．", "host found"},
    Entry{Message::kInvalidHost, "OnInvalidHost !!!!", "invalid host"},
    Entry{Message::kConnected, "ホストに接続しました．", "connected"},
    Entry{Message::kConnectionFailed, "接続に失敗", "connection failed"},
    Entry{Message::kBytesSent, "{0} bytes of {1} sent", "{0} bytes of {1} sent"},
    Entry{Message::kBytesReceived, "{0} バイト中 {1} バイトを受信しました．",
          "{1} of {0} bytes received"},
    Entry{Message::kRedirected, "OnRedirect !!!！", "redirected"},
    Entry{Message::kSucceeded, "Get Success", "succeeded"},
    Entry{Message::kFailed, "Get Failed", "failed"},
    Entry{Message::kDisconnected, "切断しました．", "disconnected"},
    Entry{Message::kNoAnswer, "例外が発生しました．", "no answer"},
    Entry{Message::kWaitingToRetry, "再試行まで {0} 秒待っています",
          "waiting {0} s before trying again"},
};

/// Every message has its entry, in its place, in both languages.
constexpr bool CatalogComplete() {
  // The array takes its size from its entries, so a forgotten one shows up here as a wrong count.
  // Checked before the loop, which compares positions only.
  if (kCatalog.size() != static_cast<size_t>(Message::kCount)) return false;
  for (size_t i = 0; i < kCatalog.size(); ++i) {
    const Entry& entry = kCatalog[i];
    // Two entries swapped would each give the other's text in Text, which looks up by position;
    // this catches them at compile time, along with a text left empty.
    if (static_cast<size_t>(entry.message) != i || entry.japanese.empty() || entry.english.empty())
      return false;
  }
  return true;
}
static_assert(CatalogComplete(), "every message needs its entry, in Japanese and in English");

// The counterpart of Entry for the reasons of a suggestion. These texts have no places to fill and
// are put between brackets as they stand.
struct ReasonEntry {
  SuggestionReason reason;
  std::string_view japanese;
  std::string_view english;
};

// In the order of SuggestionReason.
constexpr std::array kReasons{
    ReasonEntry{SuggestionReason::kLetterCase, "大文字と小文字だけが違うフアイルがあります",
                "the file exists in another letter case"},
    ReasonEntry{SuggestionReason::kEncoding, "別の文字コードで同じ名前のフアイルがあります",
                "the name exists in the other encoding"},
    ReasonEntry{SuggestionReason::kCompressed,
                "圧縮されたフアイルしかないので、このリンクでは表示できません",
                "shipped compressed, not servable as linked"},
    ReasonEntry{SuggestionReason::kPageExtension, "拡張子の違うページがあります",
                "the page exists with the other extension"},
    ReasonEntry{SuggestionReason::kDirectoryIndex,
                "ページがデイレクトリ－の index に（または逆に）なっています",
                "the page exists as a directory's index page, or the reverse"},
    ReasonEntry{SuggestionReason::kRelative, "ページからの相対パスなら見つかります",
                "resolves when read relative to the page"},
    ReasonEntry{SuggestionReason::kRootRelative, "サイトのル－トからなら見つかります",
                "resolves when read from the site root"},
    ReasonEntry{SuggestionReason::kMoved, "移動？ 同じ名前のフアイルが別のデイレクトリ－にあります",
                "moved? the same name is in one other directory"},
    ReasonEntry{SuggestionReason::kSpelling, "綴りの近い名前のフアイルがあります",
                "the one name a letter or two away"},
    ReasonEntry{SuggestionReason::kAnchorCase, "大文字と小文字だけが違うアンカ－があります",
                "the anchor exists in another letter case"},
    ReasonEntry{SuggestionReason::kAnchorDash, "- と _ だけが違うアンカ－があります",
                "the anchor exists with - and _ swapped"},
};

constexpr bool ReasonsInOrder() {
  for (size_t i = 0; i < kReasons.size(); ++i) {
    if (static_cast<size_t>(kReasons[i].reason) != i) return false;
  }
  // The loop alone would accept a table cut short at its end, so the last entry is pinned by name.
  // A reason added after kAnchorDash needs its entry and its name here.
  return kReasons.back().reason == SuggestionReason::kAnchorDash;
}
static_assert(ReasonsInOrder(), "every reason needs its entry, in the order of SuggestionReason");

/// `text` padded with spaces to `width` bytes; a longer text is kept whole.
void AppendPadded(std::string& line, std::string_view text, size_t width) {
  line.append(text);
  // The test comes first because the difference is unsigned: a text of 45 bytes in a width of 40
  // would otherwise ask for an enormous number of spaces. Widths count bytes, so a name in
  // multi-byte characters fills its column sooner than it seems to.
  if (text.size() < width) line.append(width - text.size(), ' ');
}

std::string Number(int32_t number) {
  return std::to_string(number);
}

}  // namespace

// `message` must be a real message, not kCount, which would index past the table's end. The view
// points at constant text and stays valid for the whole run. Any language but Japanese gets
// English.
std::string_view Text(Message message, Language language) {
  const Entry& entry = kCatalog[static_cast<size_t>(message)];
  return language == Language::kJapanese ? entry.japanese : entry.english;
}

// Copies the pattern while replacing each "{n}" by value n. Values are put in as they are and not
// scanned again, so a path that itself contains "{0}" comes out unchanged.
std::string Format(Message message, Language language,
                   std::initializer_list<std::string_view> values) {
  const std::string_view pattern = Text(message, language);
  std::string text;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // A place is exactly three bytes, a brace, one character and a brace, so the index has one
    // digit. Anything else gets values.size(), which means "no value here". A character below '0'
    // gives a negative difference, which turns into a huge index and is refused by the same test.
    const size_t index = i + 2 < pattern.size() && pattern[i] == '{' && pattern[i + 2] == '}'
                             ? static_cast<size_t>(pattern[i + 1] - '0')
                             : values.size();
    // A place without a value stays as written: "{1}" with a single value gives index 1, which is
    // not below 1, and its bytes are copied one by one.
    if (index < values.size()) {
      text += values.begin()[index];
      // Skips the digit and the closing brace; the loop's own step passes the opening one.
      i += 2;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

// A line passed as 0 is shown as 0 in Japanese and as 1 in English. Callers pass the line
// unadjusted, as adding one beforehand would shift both reports.
int32_t ReportLineNumber(int32_t line, Language language) {
  return language == Language::kJapanese ? line : line + 1;
}

std::string FileLimitReached(int32_t limit, Language language) {
  // The views in the list point at the temporary string from Number, which lives until the whole
  // expression is done; Format has copied it into its result by then.
  return Format(Message::kFileLimitReached, language, {Number(limit)});
}

std::string DirLimitReached(int32_t limit, Language language) {
  return Format(Message::kDirLimitReached, language, {Number(limit)});
}

// The catalogue has the same English sentence for both languages, so `language` makes no
// difference to the result. The order of the values matters: the link is {0}, its target {1}.
std::string OutsideLinkNotWalked(std::string_view link, std::string_view target,
                                 Language language) {
  return Format(Message::kOutsideLinkNotWalked, language, {link, target});
}

std::string PageQueueFull(int32_t limit, Language language) {
  return Format(Message::kPageQueueFull, language, {Number(limit)});
}

std::string ExternalTableFull(int32_t limit, Language language) {
  return Format(Message::kExternalTableFull, language, {Number(limit)});
}

// Lays the line out in columns. A page path of 12 bytes is followed by 28 spaces; one of 40 bytes
// or more pushes the rest to the right rather than being cut.
std::string BrokenLinkLine(std::string_view page, int32_t line, std::string_view target,
                           Language language) {
  const std::string number = Number(ReportLineNumber(line, language));
  std::string text;
  // Beyond page and target the line needs at most 40 bytes of padding, 7 for the label, 6 for a
  // number of up to six digits and 5 for the colon: 58, so one allocation normally does.
  text.reserve(page.size() + target.size() + 60);
  AppendPadded(text, page, 40);
  text += "  Line=";
  if (number.size() < 6) text.append(6 - number.size(), ' ');
  text += number;
  text += "  :  ";
  text += target;
  return text;
}

// Separated by tabs instead of padded like BrokenLinkLine, so the number's column moves with the
// length of the page's path.
std::string FileUrlWarningLine(std::string_view page, int32_t line, std::string_view asWritten,
                               Language language) {
  std::string text(page);
  text.append("\tLine=")
      .append(Number(ReportLineNumber(line, language)))
      .append("\t   :   ")
      .append(asWritten);
  return text;
}

// For messages whose only place is {0}. One with more, such as kCheckingProgress, would show its
// "{1}" and "{2}" literally.
std::string CountLine(Message message, int32_t count, Language language) {
  return Format(message, language, {Number(count)});
}

// Holds no words and no line number, hence no language.
std::string ExternalLinkLine(std::string_view page, std::string_view url) {
  std::string text(page);
  text.append("\t : ").append(url);
  return text;
}

std::string VerdictLine(int32_t line, bool confirmed, std::string_view url, Language language) {
  std::string text = Number(ReportLineNumber(line, language));
  text.append("\t")
      .append(Text(confirmed ? Message::kConfirmed : Message::kUnconfirmed, language))
      .append("\t\t")
      .append(url);
  return text;
}

// Starts with a tab, so the number stands one tab stop in, unlike in VerdictLine.
std::string ListingLine(int32_t line, std::string_view url, Language language) {
  std::string text = "\t";
  text.append(Number(ReportLineNumber(line, language))).append("\t").append(url);
  return text;
}

// Indexes by the reason's value, which ReasonsInOrder makes valid for the reasons up to
// kAnchorDash.
std::string_view SuggestionReasonText(SuggestionReason reason, Language language) {
  const ReasonEntry& entry = kReasons[static_cast<size_t>(reason)];
  return language == Language::kJapanese ? entry.japanese : entry.english;
}

std::string SuggestionLine(std::string_view shown, SuggestionReason reason, Language language) {
  const std::string_view why = SuggestionReasonText(reason, language);
  std::string line = language == Language::kJapanese ? "    候補: " : "    suggestion: ";
  line.append(shown);
  // The Japanese brackets are full-width characters, so the opening and the closing one are both
  // chosen by language and must change together.
  return line.append(language == Language::kJapanese ? "  （" : "  (")
      .append(why)
      .append(language == Language::kJapanese ? "）" : ")");
}

// `links` is a size_t, wider than what Number takes, so it is converted directly.
std::string TargetGroupLine(std::string_view target, size_t links, Language language) {
  std::string line(target);
  const std::string count = std::to_string(links);
  if (language == Language::kJapanese)
    return line.append("  （リンク ").append(count).append(" 個）");
  // Only a count of 1 takes the singular: 0 gives "(0 links)". The Japanese line has one form for
  // every count.
  return line.append("  (").append(count).append(links == 1 ? " link)" : " links)");
}

// Indented by four spaces to stand beneath its group's target, which is why the target is not
// repeated here.
std::string GroupedLinkLine(std::string_view page, int32_t line, Language language) {
  std::string text = "    ";
  AppendPadded(text, page, 40);
  // Room enough for any int32_t: at most 11 characters with the sign, and the closing NUL.
  char number[16];
  // Six places, right-aligned, matching the numbers in BrokenLinkLine; more digits widen the
  // field.
  std::snprintf(number, sizeof number, "%6d", ReportLineNumber(line, language));
  return text.append("  Line=").append(number);
}

// Begins with a separator, "; " in English, because it continues a text already written, where
// SuggestionLine makes a line of its own. The value "a.html" gives "; did you mean 'a.html'? ("
// followed by the reason and a closing bracket.
std::string SuggestionNote(std::string_view value, SuggestionReason reason, Language language) {
  const std::string_view why = SuggestionReasonText(reason, language);
  std::string note = language == Language::kJapanese ? "．候補 '" : "; did you mean '";
  note.append(value);
  return note.append(language == Language::kJapanese ? "'（" : "'? (")
      .append(why)
      .append(language == Language::kJapanese ? "）" : ")");
}

}  // namespace vestrel::texts
