#include "engine/extract/locators.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

#include "engine/extract/ascii.h"
#include "engine/extract/byte_set.h"

namespace vestrel {
namespace {

using Locator = int32_t (*)(ClassicScan&, int32_t);

struct TagEntry {
  std::string_view name;
  Locator locator;
};

// The tags that can carry links, in the order DispatchTag tries them.
constexpr std::array<TagEntry, 11> kTags = {{
    {"<A", LocateAHref},
    {"<AREA", LocateAreaHref},
    {"<BODY", LocateBackground},
    {"<IMG", LocateSrc},
    {"<FRAME", LocateSrc},
    {"<INPUT", LocateInputImageSrc},
    {"<FORM", LocateFormAction},
    {"<META", LocateMetaUrl},
    {"<XMP", SkipXmpBlock},
    {"<!--#EXEC", LocateExecCgi},
    {"<TABLE", LocateBackground},
}};

// The bytes that end a value (a space ends it unless another space follows);
// a value opened with "'" also ends at the next "'".
constexpr ByteSet kValueStops("\"?> ");
constexpr ByteSet kSingleQuotedValueStops("\"?> '");

// Offsets past the page can exceed int32 on a page of the largest size held.
int32_t ClampOffset(int64_t offset) {
  return static_cast<int32_t>(std::min<int64_t>(offset, std::numeric_limits<int32_t>::max()));
}

// Window locators: the attribute must be the tag's first, right after the
// space that ended the tag name. Returns where the window or the value ended.
int32_t LocateFirstAttribute(ClassicScan& scan, int32_t offset, std::string_view attribute) {
  const int32_t count = static_cast<int32_t>(attribute.size());
  if (ReadNonSpaceChars(scan, offset + 1, count) == attribute) ReadLinkValue(scan);
  return scan.pos;
}

// Reads the value that follows the attribute text starting at `match`.
int32_t ReadValueAfter(ClassicScan& scan, int32_t match, SearchText attribute) {
  scan.pos = match + static_cast<int32_t>(TextOf(attribute).size());
  ReadLinkValue(scan);
  return scan.pos;
}

// Where `text` first occurs (in any letter case) in the rest of the line from
// `offset`, or -1.
int32_t FindOnLine(ClassicScan& scan, SearchText text, int32_t offset) {
  const int32_t lineEnd =
      NextOccurrence(scan.cache, scan.page, SearchText::kLineEnd, offset, scan.size);
  const int32_t match = NextOccurrence(scan.cache, scan.page, text, offset, lineEnd);
  return match < lineEnd ? match : -1;
}

// Line locators: the attribute may stand anywhere later on the same line.
int32_t LocateOnLine(ClassicScan& scan, int32_t offset, SearchText attribute) {
  const int32_t match = FindOnLine(scan, attribute, offset);
  return match < 0 ? offset : ReadValueAfter(scan, match, attribute);
}

}  // namespace

int32_t DispatchTag(ClassicScan& scan, std::string_view name, int32_t offset) {
  for (const TagEntry& tag : kTags) {
    if (tag.name == name) return tag.locator(scan, offset);
  }
  return offset;
}

std::string_view ReadNonSpaceChars(ClassicScan& scan, int32_t start, int32_t count) {
  const std::string_view page = scan.page;
  // At most `count` bytes are collected: each one passed over that is not
  // collected widens the window.
  std::string& collected = scan.window;
  collected.resize(static_cast<size_t>(std::max(count, 0)));
  size_t collectedSize = 0;
  int64_t windowEnd = int64_t{start} + count;
  int64_t at = start;
  for (; at < windowEnd && at < scan.size; ++at) {
    if (page[at] == ' ') {
      ++windowEnd;
    } else {
      collected[collectedSize++] = AsciiUpper(page[at]);
    }
  }
  collected.resize(collectedSize);
  scan.pos = static_cast<int32_t>(at);
  return collected;
}

void ReadLinkValue(ClassicScan& scan) {
  const std::string_view text = scan.page;
  int64_t pos = scan.pos;
  const int64_t size = scan.size;

  char opening = 0;
  if (pos < size && (text[pos] == '"' || text[pos] == '\'')) opening = text[pos++];
  const TextPosition where = TextPosition::OnLine(scan.line, scan.lineStart, pos);

  const ByteSet& stops = opening == '\'' ? kSingleQuotedValueStops : kValueStops;
  std::string& value = scan.value;
  value.clear();
  while (pos < size) {
    // The value is taken a run of bytes at a time, up to the next stop.
    const int64_t run = pos;
    while (pos < size && !stops.Has(text[pos])) ++pos;
    value.append(text, run, pos - run);
    if (pos == size) break;
    // A pair of spaces is dropped and the value goes on; a single one, or
    // any other stop, ends it.
    if (text[pos++] == ' ' && pos < size && text[pos] == ' ') {
      ++pos;
      continue;
    }
    break;
  }
  scan.pos = static_cast<int32_t>(pos);
  scan.links.Add(value, where);
}

int32_t SkipXmpBlock(ClassicScan& scan, int32_t offset) {
  const int32_t close =
      NextOccurrence(scan.cache, scan.page, SearchText::kXmpClose, offset, scan.size);
  if (close >= scan.size) return offset;
  // Inside the block lines are counted at CR bytes.
  const auto block = scan.page.substr(offset, close - offset);
  const auto lineEnds = std::count(block.begin(), block.end(), '\r');
  if (lineEnds > 0) {
    scan.line += static_cast<int32_t>(lineEnds);
    scan.lineStart = offset + static_cast<int32_t>(block.rfind('\r')) + 1;
  }
  return close + 4;
}

int32_t LocateAHref(ClassicScan& scan, int32_t offset) {
  return LocateFirstAttribute(scan, offset, "HREF=");
}

int32_t LocateSrc(ClassicScan& scan, int32_t offset) {
  return LocateFirstAttribute(scan, offset, "SRC=");
}

int32_t LocateExecCgi(ClassicScan& scan, int32_t offset) {
  return LocateFirstAttribute(scan, offset, "CGI=");
}

int32_t LocateAreaHref(ClassicScan& scan, int32_t offset) {
  const size_t close = scan.page.find('>', static_cast<size_t>(offset));
  const int32_t tagEnd = close == std::string_view::npos ? scan.size : static_cast<int32_t>(close);
  const int32_t match = NextOccurrence(scan.cache, scan.page, SearchText::kHref, offset, tagEnd);
  if (match < tagEnd) ReadValueAfter(scan, match, SearchText::kHref);
  return ClampOffset(int64_t{tagEnd} + 1);
}

int32_t LocateBackground(ClassicScan& scan, int32_t offset) {
  return LocateOnLine(scan, offset, SearchText::kBackground);
}

int32_t LocateFormAction(ClassicScan& scan, int32_t offset) {
  return LocateOnLine(scan, offset, SearchText::kAction);
}

int32_t LocateMetaUrl(ClassicScan& scan, int32_t offset) {
  return LocateOnLine(scan, offset, SearchText::kUrl);
}

int32_t LocateInputImageSrc(ClassicScan& scan, int32_t offset) {
  if (FindOnLine(scan, SearchText::kTypeImage, offset) < 0) return offset;
  return LocateOnLine(scan, offset, SearchText::kSrc);
}

int32_t LocateWindowOpen(ClassicScan& scan, int32_t offset) {
  return LocateOnLine(scan, offset, SearchText::kWindowOpen);
}

}  // namespace vestrel
