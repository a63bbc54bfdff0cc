#include "checker/tag_scanner.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "checker/locators.h"
#include "checker/scan_cache.h"
#include "platform/strings.h"

namespace vestrel {
namespace {

// The tag name being collected, from its "<"; empty while no name is being
// collected. Only a name no longer than a TagTable entry can match one, so
// bytes past kKept are dropped: a name cut at kKept bytes is longer than every
// entry and still matches none, and neither collecting nor uppercasing it
// allocates (kKept fits the string's inline buffer).
class TagName {
 public:
  void Append(char b) {
    if (length_ < kKept) bytes_[length_++] = b;
  }
  void Clear() { length_ = 0; }
  bool Empty() const { return length_ == 0; }
  std::string Upper() const { return AnsiUpperCase(std::string_view(bytes_.data(), length_)); }

 private:
  static constexpr size_t kKept = 15;  // the longest entry, "<!--#EXEC", has 9
  std::array<char, kKept> bytes_{};
  size_t length_ = 0;
};

// The scan of one page: the offset of the byte being examined and the name.
class PageScan {
 public:
  explicit PageScan(CheckContext& ctx) : ctx_(ctx), doc_(ctx.state.Doc) {}

  void Run() {
    doc_.LineNo = 0;
    doc_.Cache = ScanCache{};
    const char* text = doc_.DocText.data();
    for (int64_t at = 0; at < doc_.DocSize; ++at) at = Examine(text[at], at);
  }

 private:
  // Acts on the byte at `at`; returns the offset after which the scan goes on.
  int64_t Examine(char b, int64_t at) {
    const auto offset = static_cast<int32_t>(at);
    switch (b) {
      case '\n':
        ++doc_.LineNo;
        name_.Clear();
        return at;
      case '\r':
        name_.Clear();
        return at;
      case ' ':
        return EndNameAtSpace(offset);
      case '<':
        name_.Append(b);
        return at;
      case '>':
        return EndNameAtTagEnd(offset);
      case 'W':
      case 'w':
        return LocateWindowOpen(ctx_, offset);
      default:
        if (!name_.Empty()) name_.Append(b);
        return at;
    }
  }

  int64_t EndNameAtSpace(int32_t offset) {
    int32_t next = offset;
    if (!name_.Empty()) next = DispatchTag(ctx_, name_.Upper(), offset);
    name_.Clear();
    return next;
  }

  int64_t EndNameAtTagEnd(int32_t offset) {
    int32_t next = offset;
    if (!name_.Empty() && name_.Upper() == "<XMP") next = SkipXmpBlock(ctx_, offset);
    name_.Clear();
    return next;
  }

  CheckContext& ctx_;
  Document& doc_;
  TagName name_;
};

}  // namespace

void ScanDocument(CheckContext& ctx) {
  PageScan(ctx).Run();
}

int32_t SkipXmpBlock(CheckContext& ctx, int32_t offset) {
  Document& doc = ctx.state.Doc;
  const std::string_view page(doc.DocText.data(), static_cast<size_t>(doc.DocSize));
  const int32_t close = NextOccurrence(doc.Cache, page, SearchText::kXmpClose, offset);
  if (close >= doc.DocSize) return offset;
  // Inside the block lines are counted at CR bytes.
  doc.LineNo += static_cast<int32_t>(std::count(page.begin() + offset, page.begin() + close, '\r'));
  return close + 4;
}

}  // namespace vestrel
