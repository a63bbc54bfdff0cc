// One input of arbitrary bytes read as an HTML page by the full scanner and
// as a style sheet by the CSS reader. Besides crashes, reads past the input
// and hangs, it catches link records whose views disagree with their value,
// kinds that disagree with the path, lines out of order or beyond the input,
// untrimmed values, empty anchors, results that depend on the page scanned
// before, CSS references that are not where they say they are, and script
// literals out of order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/extract/css_scanner.h"
#include "engine/extract/html_scanner.h"
#include "engine/extract/link_value.h"
#include "engine/extract/script_scanner.h"
#include "fuzz_check.h"

namespace {

bool IsSpace(char b) {
  return b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == '\f';
}

// Where each line starts, line ends as both readers count them: LF, CR LF
// (once) and a lone CR.
std::vector<size_t> LineStartsOf(std::string_view text) {
  std::vector<size_t> starts = {0};
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      starts.push_back(i + 1);
    }
  }
  return starts;
}

// What holds for the links of either reader.
void CheckLinks(const vestrel::PageLinks& links, std::string_view input) {
  const std::vector<size_t> lineStarts = LineStartsOf(input);
  const auto lineEnds = static_cast<int32_t>(lineStarts.size() - 1);
  int32_t previousLine = 0;
  int32_t previousColumn = 1;
  for (const vestrel::Link& link : links) {
    FUZZ_CHECK(link.line >= previousLine && link.line <= lineEnds);  // in input order
    // The column is a byte of that line (or the input's end), after the one before.
    FUZZ_CHECK(link.column >= 1 && (link.line > previousLine || link.column >= previousColumn));
    const size_t lineEnd = link.line < lineEnds ? lineStarts[link.line + 1] - 1 : input.size();
    FUZZ_CHECK(lineStarts[link.line] + static_cast<size_t>(link.column) - 1 <= lineEnd);
    previousLine = link.line;
    previousColumn = link.column;
    const std::string_view value = links.ValueOf(link);
    const std::string_view path = links.PathOf(link);
    // The views are the record's own bytes: the value, its file part up to
    // "?" or "#", and what follows the "#".
    FUZZ_CHECK(value.size() == link.valueSize);
    FUZZ_CHECK(path.size() == link.pathSize && link.pathSize <= link.valueSize);
    FUZZ_CHECK(path == value.substr(0, value.find_first_of("?#")));
    const std::string_view fragment = links.FragmentOf(link);
    const size_t hash = value.find('#');
    FUZZ_CHECK(hash == std::string_view::npos ? fragment.empty()
                                              : fragment == value.substr(hash + 1));
    FUZZ_CHECK((link.kind == vestrel::LinkKind::kSamePage) == path.empty());
    // Values are given without the white space at their ends.
    FUZZ_CHECK(value.empty() || (!IsSpace(value.front()) && !IsSpace(value.back())));
  }
}

bool SameLinks(const vestrel::PageLinks& a, const vestrel::PageLinks& b) {
  if (a.size() != b.size() || a.anchorCount() != b.anchorCount()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a.ValueOf(a[i]) != b.ValueOf(b[i]) || a[i].line != b[i].line ||
        a[i].column != b[i].column || a[i].kind != b[i].kind) {
      return false;
    }
  }
  for (size_t i = 0; i < a.anchorCount(); ++i) {
    if (a.Anchor(i) != b.Anchor(i)) return false;
  }
  return true;
}

void CheckHtml(std::string_view page) {
  static vestrel::PageLinks links;  // reused, holding the previous input's links
  vestrel::ExtractHtmlLinks(page, links);
  CheckLinks(links, page);
  for (size_t i = 0; i < links.anchorCount(); ++i) FUZZ_CHECK(!links.Anchor(i).empty());
  // Every link and anchor stands in a tag or a comment, or in raw text after one.
  if (page.find('<') == std::string_view::npos) {
    FUZZ_CHECK(links.empty() && links.anchorCount() == 0);
  }
  // Extraction is pure: fresh links give the same result.
  vestrel::PageLinks fresh;
  vestrel::ExtractHtmlLinks(page, fresh);
  FUZZ_CHECK(SameLinks(links, fresh));
}

void CheckCss(std::string_view css) {
  static vestrel::PageLinks links;
  vestrel::ExtractCssLinks(css, links);
  CheckLinks(links, css);
  // Each reference stands in the text where it says, after the one before,
  // and is the value of the link made of it: CSS is given undecoded.
  vestrel::CssReferences references(css);
  vestrel::CssReference reference;
  size_t count = 0;
  size_t previous = 0;
  while (references.Next(reference)) {
    FUZZ_CHECK(reference.offset <= css.size());
    FUZZ_CHECK(css.substr(reference.offset, reference.url.size()) == reference.url);
    FUZZ_CHECK(count == 0 || reference.offset > previous);
    previous = reference.offset;
    FUZZ_CHECK(count < links.size() && links.ValueOf(links[count]) == reference.url);
    ++count;
  }
  FUZZ_CHECK(count == links.size());
}

// Each literal of a script stands after the one before, within the input,
// and is no longer than the bound; the names kept are links of the reader.
void CheckScript(std::string_view script) {
  vestrel::PageLinks links;
  vestrel::ExtractScriptNames(script, links);
  CheckLinks(links, script);
  vestrel::ScriptStrings strings(script);
  vestrel::ScriptString literal;
  size_t previous = 0;
  size_t count = 0;
  while (strings.Next(literal)) {
    FUZZ_CHECK(literal.offset <= script.size());
    FUZZ_CHECK(count == 0 || literal.offset > previous);
    FUZZ_CHECK(literal.text.size() <= vestrel::ScriptStrings::kLongestName);
    previous = literal.offset;
    ++count;
  }
  FUZZ_CHECK(links.size() <= count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input in a buffer of exactly its size, so that AddressSanitizer stops
  // any read past the last byte.
  const auto bytes = std::make_unique<char[]>(size);
  std::copy(data, data + size, bytes.get());
  const std::string_view text(bytes.get(), size);
  CheckHtml(text);
  CheckCss(text);
  CheckScript(text);
  return 0;
}
