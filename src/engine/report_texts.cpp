/*
 * Composes the report and notice lines that carry a number, a path or a URL, each call returning a
 * new string and keeping nothing. Lines whose number follows fixed words share one helper, and
 * callers append any words that come after it. Paths, links and URLs go in byte for byte, set
 * apart by padding, tabs or fixed words.
 */
#include "engine/report_texts.h"

namespace vestrel::texts {
namespace {

/// `text` followed by the decimal digits of `count`.
std::string WithCount(std::string_view text, int32_t count) {
  std::string line(text);
  line += std::to_string(count);
  return line;
}

/// `text` padded with spaces to `width` bytes; a longer text is kept whole.
void AppendPadded(std::string& line, std::string_view text, size_t width) {
  line.append(text);
  // The test also keeps the unsigned subtraction from wrapping when the text is longer than
  // `width`.
  if (text.size() < width) line.append(width - text.size(), ' ');
}

}  // namespace

std::string FileLimitReached(int32_t limit) {
  return WithCount("フアイルが", limit) + "以上はチェック出来ません";
}

std::string DirLimitReached(int32_t limit) {
  return WithCount("デイレクトリ－が", limit) + "以上はチェック出来ません";
}

std::string OutsideLinkNotWalked(std::string_view link, std::string_view target) {
  std::string text(link);
  text += " leads outside the site, to ";
  text += target;
  text += ": not walked";
  return text;
}

std::string PageQueueFull(int32_t limit) {
  return WithCount("チェックするページが", limit) +
         "を超えました．これ以上のページはチェックしません";
}

std::string ExternalTableFull(int32_t limit) {
  return WithCount("外部リンクが", limit) + "を超えました．これ以上の外部リンクは記録しません";
}

std::string BrokenLinkLine(std::string_view page, int32_t line, std::string_view target) {
  const std::string number = std::to_string(line);
  std::string text;
  // The 60 covers up to 40 bytes of padding, 7 for the "Line=" part, 6 for the number and 5 around
  // the colon, 58 in all; a longer number may only cost a reallocation.
  text.reserve(page.size() + target.size() + 60);
  // The width counts bytes, not screen columns: a three-byte UTF-8 character uses up three of the
  // 40.
  AppendPadded(text, page, 40);
  text += "  Line=";
  // Right-aligns the number in six places: 12 gets four spaces, while 1234567 gets none and pushes
  // the target along.
  if (number.size() < 6) text.append(6 - number.size(), ' ');
  text += number;
  text += "  :  ";
  text += target;
  return text;
}

std::string FileUrlWarningLine(std::string_view page, int32_t line, std::string_view asWritten) {
  std::string text(page);
  text.append("\tLine=").append(std::to_string(line)).append("\t   :   ").append(asWritten);
  return text;
}

std::string BrokenCountLine(int32_t count) {
  return WithCount("　　リンク不明のフアイルは　：　", count);
}

std::string UnusedFilesCountLine(int32_t count) {
  return WithCount("　　未使用の可能性のあるフアイルは　：　", count);
}

std::string UnusedDirsCountLine(int32_t count) {
  return WithCount("　　未使用の可能性のあるはデイレクトリ－　：　", count);
}

std::string ExternalLinkLine(std::string_view page, std::string_view url) {
  std::string text(page);
  text.append("\t : ").append(url);
  return text;
}

std::string ExternalCountLine(int32_t count) {
  return WithCount("外部リンクは　：　", count);
}

std::string MissingFragmentsCountLine(int32_t count) {
  return WithCount("　　アンカ－不明のリンクは　：　", count);
}

std::string OrphanBrokenCountLine(int32_t count) {
  return WithCount("　　リンクされていないページのリンク不明は　：　", count);
}

std::string VerdictLine(int32_t line, bool confirmed, std::string_view url) {
  std::string text = std::to_string(line);
  // The string carries only the word for the verdict; a line's colour goes to the sink separately.
  text.append("\t").append(confirmed ? "確認" : "不明").append("\t\t").append(url);
  return text;
}

std::string ListingLine(int32_t line, std::string_view url) {
  std::string text = "\t";
  text.append(std::to_string(line)).append("\t").append(url);
  return text;
}

std::string ListedLinksCountLine(int32_t count) {
  return std::to_string(count) + "のリンクがありました";
}

std::string UnconfirmedLinksCountLine(int32_t count) {
  return WithCount(" ", count) + "　ヶ所の不明リンクがありました";
}

}  // namespace vestrel::texts
