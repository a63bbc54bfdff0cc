#include "checker/locators.h"

#include <algorithm>
#include <array>
#include <limits>

#include "checker/scan_cache.h"
#include "checker/tag_scanner.h"
#include "checker/value_reader.h"
#include "platform/strings.h"

namespace vestrel {
namespace {

using Locator = int32_t (*)(CheckContext&, int32_t);

struct TagEntry {
  std::string_view name;
  Locator locator;
};

// The tags that can carry links, in the order DispatchTag tries them.
const std::array<TagEntry, kTagCapacity> kTags = {{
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

std::string_view PageOf(const Document& doc) {
  return {doc.DocText.data(), static_cast<size_t>(doc.DocSize)};
}

// Offsets past the page can exceed int32 on a page of the largest size held.
int32_t ClampOffset(int64_t offset) {
  return static_cast<int32_t>(std::min<int64_t>(offset, std::numeric_limits<int32_t>::max()));
}

// Window locators: the attribute must be the tag's first, right after the
// space that ended the tag name. Returns where the window or the value ended.
int32_t LocateFirstAttribute(CheckContext& ctx, int32_t offset, std::string_view attribute) {
  const int32_t count = static_cast<int32_t>(attribute.size());
  if (ReadNonSpaceChars(ctx, offset + 1, count) == attribute) ReadLinkValue(ctx);
  return ctx.state.Doc.ScanPos;
}

// Reads the value that follows the attribute text starting at `match`.
int32_t ReadValueAfter(CheckContext& ctx, int32_t match, SearchText attribute) {
  Document& doc = ctx.state.Doc;
  doc.ScanPos = match + static_cast<int32_t>(TextOf(attribute).size());
  ReadLinkValue(ctx);
  return doc.ScanPos;
}

// Where `text` first occurs in the rest of the line from `offset` (what
// ReadToLineEnd would give), or -1.
int32_t FindOnLine(CheckContext& ctx, SearchText text, int32_t offset) {
  Document& doc = ctx.state.Doc;
  const std::string_view page = PageOf(doc);
  const int32_t lineEnd =
      NextOccurrence(doc.Cache, page, SearchText::kLineEnd, offset, doc.DocSize);
  const int32_t match = NextOccurrence(doc.Cache, page, text, offset, lineEnd);
  return match < lineEnd ? match : -1;
}

// Line locators: the attribute may stand anywhere later on the same line.
int32_t LocateOnLine(CheckContext& ctx, int32_t offset, SearchText attribute) {
  const int32_t match = FindOnLine(ctx, attribute, offset);
  return match < 0 ? offset : ReadValueAfter(ctx, match, attribute);
}

}  // namespace

void InitTagTable(CheckState& state) {
  for (size_t i = 0; i < kTags.size(); ++i) state.TagTable[i] = kTags[i].name;
  state.TagCount = kTagCapacity;
}

int32_t DispatchTag(CheckContext& ctx, std::string_view name, int32_t offset) {
  const CheckState& state = ctx.state;
  for (int32_t i = 0; i < state.TagCount; ++i) {
    if (state.TagTable[i] == name) return kTags[i].locator(ctx, offset);
  }
  return offset;
}

std::string ReadNonSpaceChars(CheckContext& ctx, int32_t start, int32_t count) {
  Document& doc = ctx.state.Doc;
  const std::string_view page = PageOf(doc);
  std::string collected;
  int64_t windowEnd = int64_t{start} + count;
  int64_t at = start;
  for (; at < windowEnd && at < doc.DocSize; ++at) {
    if (page[at] == ' ') {
      ++windowEnd;
    } else {
      collected.push_back(page[at]);
    }
  }
  doc.ScanPos = static_cast<int32_t>(at);
  return AnsiUpperCase(collected);
}

std::string ReadToLineEnd(const CheckContext& ctx, int32_t start) {
  const std::string_view page = PageOf(ctx.state.Doc);
  if (start >= static_cast<int32_t>(page.size())) return {};
  const std::string_view rest = page.substr(start);
  return AnsiUpperCase(rest.substr(0, rest.find('\n')));
}

int32_t LocateAHref(CheckContext& ctx, int32_t offset) {
  return LocateFirstAttribute(ctx, offset, "HREF=");
}

int32_t LocateSrc(CheckContext& ctx, int32_t offset) {
  return LocateFirstAttribute(ctx, offset, "SRC=");
}

int32_t LocateExecCgi(CheckContext& ctx, int32_t offset) {
  return LocateFirstAttribute(ctx, offset, "CGI=");
}

int32_t LocateAreaHref(CheckContext& ctx, int32_t offset) {
  Document& doc = ctx.state.Doc;
  const std::string_view page = PageOf(doc);
  const size_t close = page.find('>', static_cast<size_t>(offset));
  const int32_t tagEnd =
      close == std::string_view::npos ? doc.DocSize : static_cast<int32_t>(close);
  const int32_t match = NextOccurrence(doc.Cache, page, SearchText::kHref, offset, tagEnd);
  if (match < tagEnd) ReadValueAfter(ctx, match, SearchText::kHref);
  return ClampOffset(int64_t{tagEnd} + 1);
}

int32_t LocateBackground(CheckContext& ctx, int32_t offset) {
  return LocateOnLine(ctx, offset, SearchText::kBackground);
}

int32_t LocateFormAction(CheckContext& ctx, int32_t offset) {
  return LocateOnLine(ctx, offset, SearchText::kAction);
}

int32_t LocateMetaUrl(CheckContext& ctx, int32_t offset) {
  return LocateOnLine(ctx, offset, SearchText::kUrl);
}

int32_t LocateInputImageSrc(CheckContext& ctx, int32_t offset) {
  if (FindOnLine(ctx, SearchText::kTypeImage, offset) < 0) return offset;
  return LocateOnLine(ctx, offset, SearchText::kSrc);
}

int32_t LocateWindowOpen(CheckContext& ctx, int32_t offset) {
  return LocateOnLine(ctx, offset, SearchText::kWindowOpen);
}

}  // namespace vestrel
