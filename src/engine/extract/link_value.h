// Link values as extraction gives them: the value as written in the page, where
// it stands (line and column), and what kind of link it is. A page's links are kept in one
// text and one array that the next page reuses, so extraction makes no
// allocation per link once a page's room has been made.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/extract/bulk_allocator.h"
#include "engine/extract/text_position.h"

namespace vestrel {

/// What a link value names, decided from the value alone.
enum class LinkKind : uint8_t {
  kLocal,    ///< a path on the site (relative, root-relative or "./")
  kFileUrl,  ///< a local "file:///" URL: warned about in red, then checked as a path
  /// http, https, ftp or "//host/...": collected for verification. The full
  /// reading takes a value for one only when it begins with the scheme, as a
  /// browser does; the classic reading wherever "http://" and the like stand.
  kExternal,
  kIgnored,   ///< a fragment anywhere in it, or another scheme (mailto:, javascript:...)
  kSamePage,  ///< full reading: no file part ("", "#name", "?q"), the page itself
  /// A scheme no browser knows ("ttps:", "htp:"), or, in the full reading, a
  /// web scheme without its "//" ("http:www.example.org"): a link that does
  /// not work as meant. The full reading takes one letter before the colon
  /// for a scheme too; the classic one for a drive letter, a local path.
  kBadUrl,
};

struct Link {
  uint32_t valueAt = 0;  ///< where the value starts in PageLinks' text
  uint32_t valueSize = 0;
  /// The file part's size: the value up to its query or fragment in the full
  /// reading, the whole value in the classic one.
  uint32_t pathSize = 0;
  int32_t line = 0;    ///< 0-based line of the page on which the value stands
  int32_t column = 1;  ///< 1-based byte column of the value's first byte (TextPosition)
  LinkKind kind = LinkKind::kLocal;

  TextPosition position() const { return {line, column}; }
};

/// The links of one page in page order.
class PageLinks {
 public:
  void Clear() {
    values_.clear();
    links_.clear();
    anchors_.clear();
    anchorEnds_.clear();
    redirect_ = -1;
    hasBase_ = false;
    scripted_ = false;
  }
  /// Clears, and makes room at once for the links of a large page of
  /// `pageBytes` bytes: grown by doubling, the links of a page of tens of
  /// megabytes would leave behind blocks as large as the ones kept, each
  /// written once. The room is only reserved, up to a bound: what the page
  /// does not fill is never touched, and a larger page grows as before. Room
  /// for a smaller page grows by doubling, which a site's next pages reuse.
  void StartPage(size_t pageBytes) {
    Clear();
    if (pageBytes < kReservedFrom) return;
    values_.reserve(std::min(pageBytes, kMostReserved));
    links_.reserve(std::min(pageBytes / kMarkupPerLink, kMostReserved / sizeof(Link)));
  }
  /// Appends a link of the classic reading: the whole value is the path, and
  /// a fragment anywhere makes it ignored.
  void Add(std::string_view value, TextPosition where);
  /// Appends a link of the full reading: a URL whose file part (the value up
  /// to "?" or "#") is the path checked, and whose fragment may be checked.
  void AddUrl(std::string_view value, TextPosition where);
  /// Records a fragment name the page defines (an id, or the name of an A).
  void AddAnchor(std::string_view name);
  /// Marks the link added last as the page's immediate redirect (a refresh
  /// without delay); the first one marked counts.
  void MarkRedirect() {
    if (redirect_ < 0 && !links_.empty()) redirect_ = static_cast<int32_t>(links_.size() - 1);
  }
  /// The page's immediate redirect, or nullptr.
  const Link* redirect() const { return redirect_ < 0 ? nullptr : &links_[redirect_]; }
  /// Records the page's <base href> as the URL parser takes it: it sets the
  /// base of the page's links and is no link itself.
  void SetBase(std::string_view value, TextPosition where) {
    base_.assign(value);
    baseAt_ = where;
    hasBase_ = true;
  }
  bool hasBase() const { return hasBase_; }
  /// The page has a script element: a script router may read its URLs'
  /// fragments ("#/guide"), which then name no anchor.
  void MarkScripted() { scripted_ = true; }
  bool scripted() const { return scripted_; }
  std::string_view base() const { return base_; }
  TextPosition baseAt() const { return baseAt_; }

  size_t size() const { return links_.size(); }
  bool empty() const { return links_.empty(); }
  const Link& operator[](size_t i) const { return links_[i]; }
  auto begin() const { return links_.begin(); }
  auto end() const { return links_.end(); }
  /// The value of `link` as written in the page.
  std::string_view ValueOf(const Link& link) const {
    return std::string_view(values_).substr(link.valueAt, link.valueSize);
  }
  /// The file part of `link`'s value.
  std::string_view PathOf(const Link& link) const {
    return std::string_view(values_).substr(link.valueAt, link.pathSize);
  }
  /// What follows the "#" of `link`'s value, or nothing.
  std::string_view FragmentOf(const Link& link) const;

  /// The anchors the page defines, in page order.
  size_t anchorCount() const { return anchorEnds_.size(); }
  std::string_view Anchor(size_t i) const {
    const uint32_t start = i == 0 ? 0 : anchorEnds_[i - 1];
    return std::string_view(anchors_).substr(start, anchorEnds_[i] - start);
  }

 private:
  /// The markup a link takes at least, nearly always: `<a href=x>`. Denser
  /// links (a srcset of one-letter names) only make the room grow.
  static constexpr size_t kMarkupPerLink = 10;
  static constexpr size_t kReservedFrom = size_t{4} << 20;
  static constexpr size_t kMostReserved = size_t{64} << 20;
  // A page's values and links grow with it: tens of megabytes on a large page.
  std::basic_string<char, std::char_traits<char>, BulkAllocator<char>> values_;
  std::vector<Link, BulkAllocator<Link>> links_;
  std::string anchors_;
  std::vector<uint32_t> anchorEnds_;
  int32_t redirect_ = -1;  ///< the index of the immediate redirect, or -1
  std::string base_;
  TextPosition baseAt_{};
  bool hasBase_ = false;
  bool scripted_ = false;
};

/// A link value of the full reading as a browser's URL parser takes it: the
/// C0 controls (NUL aside) and spaces at its ends stripped, and every tab, LF and CR
/// inside removed (character references are decoded before). The result is
/// a part of `value`, or held in `room` when bytes inside had to go.
std::string_view UrlAsParsed(std::string_view value, std::string& room);

/// The path form of a value: every "\" becomes "/" when the value is valid
/// UTF-8; otherwise every "\" that is not the second byte of a Shift-JIS
/// double-byte character does.
std::string LinkPathOf(std::string_view value);

/// The kind of the link whose path form is `path`, by the classic reading's
/// rules.
LinkKind KindOf(std::string_view path);

/// The URL a browser reads a kBadUrl value as, from a page on disk: a web
/// scheme without "//" ("http:www.example.org", "http:/x") names the host
/// that follows, "http://www.example.org". Empty for an unknown scheme, or
/// when no host follows.
std::string BrowserUrlOf(std::string_view value);

/// Where the "file:///" marker (any letter case) starts in `path`, or npos.
size_t FileUrlMarkerIn(std::string_view path);

}  // namespace vestrel
