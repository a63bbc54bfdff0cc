#include "bench/site_generator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/check_tables.h"

namespace vestrel {
namespace {

namespace fs = std::filesystem;

/// splitmix64: our own generator, because the standard distributions give
/// different numbers on different standard libraries.
class SplitMix64 {
 public:
  explicit SplitMix64(uint64_t seed) : state_(seed) {}

  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// A number in [0, n), n > 0.
  int32_t Below(int32_t n) { return static_cast<int32_t>(Next() % static_cast<uint64_t>(n)); }
  /// True with probability p.
  bool Chance(double p) { return static_cast<double>(Next() >> 11) * 0x1.0p-53 < p; }

 private:
  uint64_t state_;
};

enum class LinkKind : uint8_t {
  kAnchor,           // <a href=
  kArea,             // <area ... href=
  kBodyBackground,   // <body background=
  kTableBackground,  // <table background=
  kImage,            // <img src=
  kFrame,            // <frame src=
  kInputImage,       // <input type="image" src=
  kFormAction,       // <form action=
  kMetaRefresh,      // <meta http-equiv="refresh" content="..; URL=
  kExecCgi,          // <!--#exec cgi=
  kWindowOpen,       // window.open(
};
constexpr int kLinkKinds = 11;

enum class Target : uint8_t { kFile, kMissing, kExternal };
enum class PathForm : uint8_t { kRelative, kDotRelative, kRootRelative };
/// What a file is. The classic markup draws the first four; the modern one
/// all of them.
enum class FileClass : uint8_t { kPage, kImage, kCgi, kDocument, kScript, kStyle, kAudio, kTrack };

struct Link {
  LinkKind kind;
  Target target;
  PathForm form;
  int32_t index;  ///< into files, missing, or the number of the external address
};

struct Dir {
  int32_t parent;
  int32_t depth;
  std::string path;  ///< relative to the root, ending with "/"; empty for the root
};

struct File {
  int32_t dir;
  FileClass cls;
  std::string name;
  std::vector<Link> links;  ///< pages only
};

/// A link target that is not written. dir -1 is a directory that does not exist.
struct Missing {
  int32_t dir;
  std::string name;
};

/// The whole site before anything is written: directories 0 (the root) to
/// options.dirs hold linked files, the rest are orphans; files are the linked
/// pages (0 is index.html), then the linked assets, then the orphan files.
struct SitePlan {
  std::vector<Dir> dirs;
  std::vector<File> files;
  std::vector<Missing> missing;
  int32_t externals = 0;
  int32_t missingPages = 0;  ///< missing pages linked from linked pages; each is queued
};

const char* kMissingDirName = "gone/";

/// stem followed by n in decimal. (Built by appending: GCC 12 warns falsely
/// about a literal added to a temporary string.)
std::string Numbered(std::string_view stem, int64_t n) {
  std::string text(stem);
  text += std::to_string(n);
  return text;
}

std::string RefusalOf(const SiteOptions& o) {
  if (o.pages < 1) return "a site needs at least its root page";
  if (o.files < 0 || o.dirs < 0 || o.depth < 0 || o.orphanFiles < 0 || o.orphanDirs < 0 ||
      o.linksPerPage < 0 || o.pageBytes < 0)
    return "counts must not be negative";
  if (o.files < o.pages + o.orphanFiles) return "files must cover the pages and the orphan files";
  if (o.dirs + o.orphanDirs > 0 && o.depth < 1) return "subdirectories need a depth of 1 or more";
  if (o.files - o.orphanFiles - 1 < o.dirs) return "every linked directory needs a linked file";
  for (double f : {o.brokenFraction, o.externalFraction, o.crlfFraction, o.minifiedFraction})
    if (!(f >= 0 && f <= 1)) return "fractions lie between 0 and 1";
  if (o.brokenFraction + o.externalFraction > 1) return "broken and external fractions exceed 1";
  return "";
}

/// Draws the site: its tree, its files and every link, consuming the random
/// numbers in one fixed order.
class Planner {
 public:
  Planner(const SiteOptions& options, SplitMix64& rng) : o_(options), rng_(rng) {}

  SitePlan Plan() {
    PlanDirs();
    PlanFiles();
    LinkEveryFile();
    LinkEveryKindFromRoot();
    AddRandomLinks();
    return std::move(plan_);
  }

  /// The directories and files of Plan() without a link: the same draws as
  /// Plan() makes first.
  SitePlan Tree() {
    PlanDirs();
    PlanFiles();
    return std::move(plan_);
  }

 private:
  int32_t PageCount() const { return o_.pages; }
  int32_t AssetEnd() const { return o_.files - o_.orphanFiles; }

  void AddDir(int32_t parent, const std::string& name) {
    const Dir& p = plan_.dirs[parent];
    plan_.dirs.push_back({parent, p.depth + 1, p.path + name + "/"});
  }

  /// A linked directory that may take a child; orphan directories stay leaves.
  int32_t RandomParent() { return parents_[rng_.Below(static_cast<int32_t>(parents_.size()))]; }

  void PlanDirs() {
    plan_.dirs.push_back({-1, 0, ""});
    parents_.push_back(0);
    // The first directories form a chain so that the deepest level is reached.
    for (int32_t i = 1; i <= o_.dirs; ++i) {
      AddDir(i <= o_.depth ? i - 1 : RandomParent(), Numbered("d", i));
      if (plan_.dirs.back().depth < o_.depth) parents_.push_back(i);
    }
    for (int32_t i = 1; i <= o_.orphanDirs; ++i) AddDir(RandomParent(), Numbered("old", i));
  }

  std::string PageName(const std::string& stem) {
    static constexpr std::array<const char*, 4> kExt = {".html", ".html", ".htm", ".shtml"};
    return stem + kExt[static_cast<size_t>(rng_.Below(4))];
  }

  FileClass AssetClass() {
    const int32_t r = rng_.Below(10);
    return r < 7 ? FileClass::kImage : r < 8 ? FileClass::kCgi : FileClass::kDocument;
  }

  std::string AssetName(const std::string& stem, FileClass cls) {
    static constexpr std::array<const char*, 3> kImage = {".gif", ".jpg", ".png"};
    static constexpr std::array<const char*, 3> kDocument = {".txt", ".pdf", ".zip"};
    const size_t pick = static_cast<size_t>(rng_.Below(3));
    if (cls == FileClass::kCgi) return stem + ".cgi";
    return stem + (cls == FileClass::kImage ? kImage[pick] : kDocument[pick]);
  }

  void PlanFiles() {
    plan_.files.push_back({0, FileClass::kPage, "index.html", {}});
    // Each linked directory receives one linked file first, so that a link leads into it.
    for (int32_t i = 1; i < AssetEnd(); ++i) {
      const int32_t dir = i <= o_.dirs ? i : rng_.Below(o_.dirs + 1);
      const bool page = i < PageCount();
      const std::string stem = Numbered(page ? "p" : "a", i);
      const FileClass cls = page ? FileClass::kPage : AssetClass();
      plan_.files.push_back({dir, cls, page ? PageName(stem) : AssetName(stem, cls), {}});
    }
    const int32_t allDirs = static_cast<int32_t>(plan_.dirs.size());
    for (int32_t i = 0; i < o_.orphanFiles; ++i) {
      const int32_t dir = i < o_.orphanDirs ? o_.dirs + 1 + i : rng_.Below(allDirs);
      const std::string stem = Numbered("o", AssetEnd() + i);
      const FileClass cls = rng_.Chance(0.3) ? FileClass::kPage : AssetClass();
      const std::string name = cls == FileClass::kPage ? stem + ".html" : AssetName(stem, cls);
      plan_.files.push_back({dir, cls, name, {}});
    }
  }

  bool HasKind(const File& page, LinkKind kind) const {
    for (const Link& link : page.links)
      if (link.kind == kind) return true;
    return false;
  }

  /// A link form that suits a target of `cls`; a page has one BODY and one refresh META at most.
  LinkKind KindFor(FileClass cls, const File& page) {
    using K = LinkKind;
    static const std::array<std::vector<K>, 4> kKinds = {{
        {K::kAnchor, K::kArea, K::kFrame, K::kWindowOpen, K::kMetaRefresh},
        {K::kImage, K::kBodyBackground, K::kTableBackground, K::kInputImage, K::kAnchor},
        {K::kFormAction, K::kExecCgi},
        {K::kAnchor, K::kArea},
    }};
    const std::vector<K>& kinds = kKinds[static_cast<size_t>(cls)];
    const K kind = kinds[static_cast<size_t>(rng_.Below(static_cast<int32_t>(kinds.size())))];
    if (kind == K::kBodyBackground && HasKind(page, kind)) return K::kTableBackground;
    if (kind == K::kMetaRefresh && HasKind(page, kind)) return K::kAnchor;
    return kind;
  }

  PathForm RandomForm() {
    const int32_t r = rng_.Below(10);
    return r < 6 ? PathForm::kRelative : r < 7 ? PathForm::kDotRelative : PathForm::kRootRelative;
  }

  void LinkFile(int32_t from, int32_t file, LinkKind kind) {
    plan_.files[from].links.push_back({kind, Target::kFile, RandomForm(), file});
  }
  void LinkFile(int32_t from, int32_t file) {
    LinkFile(from, file, KindFor(plan_.files[file].cls, plan_.files[from]));
  }

  /// A spanning tree over the pages from index.html, and one link to every asset.
  void LinkEveryFile() {
    for (int32_t page = 1; page < PageCount(); ++page) LinkFile(rng_.Below(page), page);
    for (int32_t asset = PageCount(); asset < AssetEnd(); ++asset)
      LinkFile(rng_.Below(PageCount()), asset);
  }

  /// The root page carries every link form, whatever the random links draw.
  void LinkEveryKindFromRoot() {
    for (int k = 0; k < kLinkKinds; ++k) {
      const auto kind = static_cast<LinkKind>(k);
      if (!HasKind(plan_.files[0], kind)) LinkFile(0, rng_.Below(AssetEnd()), kind);
    }
  }

  bool QueueHasRoom() const { return PageCount() + plan_.missingPages < kPageCapacity; }

  /// A missing page that a scanned page links to is queued, so the queue's
  /// capacity bounds how many there may be.
  void LinkMissing(int32_t from, bool scanned) {
    const int32_t r = rng_.Below(4);
    const FileClass cls = r == 0 && QueueHasRoom() ? FileClass::kPage : AssetClass();
    const int32_t n = static_cast<int32_t>(plan_.missing.size());
    const int32_t dir = rng_.Chance(0.1) ? -1 : rng_.Below(o_.dirs + 1);
    std::string name = cls == FileClass::kPage ? Numbered("lost", n) + ".html"
                                               : AssetName(Numbered("missing", n), cls);
    plan_.missing.push_back({dir, std::move(name)});
    if (cls == FileClass::kPage && scanned) ++plan_.missingPages;
    File& page = plan_.files[from];
    page.links.push_back({KindFor(cls, page), Target::kMissing, RandomForm(), n});
  }

  void LinkExternal(int32_t from) {
    const LinkKind kind = rng_.Chance(0.8) ? LinkKind::kAnchor : LinkKind::kImage;
    plan_.files[from].links.push_back(
        {kind, Target::kExternal, PathForm::kRelative, plan_.externals++});
  }

  void AddRandomLink(int32_t from, bool scanned) {
    const double r = static_cast<double>(rng_.Next() >> 11) * 0x1.0p-53;
    if (r < o_.brokenFraction) {
      LinkMissing(from, scanned);
    } else if (r < o_.brokenFraction + o_.externalFraction &&
               (!scanned || externals_ < kExternalCapacity)) {
      LinkExternal(from);
      if (scanned) ++externals_;
    } else {
      LinkFile(from, rng_.Below(AssetEnd()));
    }
  }

  /// Orphan pages link too, but they are never scanned, so nothing of theirs counts.
  void AddRandomLinks() {
    for (int32_t page = 0; page < PageCount(); ++page)
      for (int32_t i = 0; i < o_.linksPerPage; ++i) AddRandomLink(page, true);
    for (int32_t f = AssetEnd(); f < o_.files; ++f)
      if (plan_.files[f].cls == FileClass::kPage)
        for (int32_t i = 0; i < 3; ++i) AddRandomLink(f, false);
  }

  const SiteOptions& o_;
  SplitMix64& rng_;
  SitePlan plan_;
  std::vector<int32_t> parents_;
  int32_t externals_ = 0;  ///< external links on scanned pages, bounded by the checker's table
};

/// The relative path from directory `from` to directory `to`: "../" steps up
/// to their common ancestor, then the names down to `to`.
std::string RelativeDir(const std::vector<Dir>& dirs, int32_t from, int32_t to) {
  std::string up;
  int32_t a = from, b = to;
  for (; dirs[a].depth > dirs[b].depth; a = dirs[a].parent) up += "../";
  while (dirs[b].depth > dirs[a].depth) b = dirs[b].parent;
  for (; a != b; a = dirs[a].parent, b = dirs[b].parent) up += "../";
  return up + dirs[to].path.substr(dirs[b].path.size());
}

/// A link value that leads from directory `fromDir` to `name` in `toDir`.
std::string PathValue(const std::vector<Dir>& dirs, int32_t fromDir, int32_t toDir,
                      const std::string& name, PathForm form) {
  if (form == PathForm::kRootRelative) return "/" + dirs[toDir].path + name;
  const std::string relative = RelativeDir(dirs, fromDir, toDir) + name;
  return form == PathForm::kDotRelative ? "./" + relative : relative;
}

std::string ExternalAddress(int32_t n) {
  const std::string id = std::to_string(n);
  switch (n % 4) {
    case 0:
      return "http://example.com/a" + id + ".html";
    case 1:
      return "https://example.org/doc/" + id + "/";
    case 2:
      return "ftp://ftp.example.net/pub/f" + id + ".zip";
    default:
      return "http://example.com/search?q=" + id;
  }
}

/// Filler text with no tag the checker looks into and no "w" or "W": at each
/// W the classic reading reads the rest of the line for a window.open call
/// and passes over every tag on the way, which would hide links on one-line
/// pages.
std::string Paragraph(SplitMix64& rng) {
  static constexpr std::array<const char*, 24> kWords = {
      "lorem",  "ipsum",  "dolor",   "sit",    "amet",       "consectetur", "adipiscing", "elit",
      "sed",    "do",     "eiusmod", "tempor", "incididunt", "ut",          "labore",     "et",
      "サイト", "リンク", "ページ",  "確認",   "案内",       "更新",        "資料",       "画像"};
  std::string text = "<p>";
  for (int i = 0; i < 24; ++i) {
    if (i) text += ' ';
    text += kWords[static_cast<size_t>(rng.Below(static_cast<int32_t>(kWords.size())))];
  }
  return text + "</p>";
}

/// An asset's bytes: its name on a line, then random bytes.
std::string AssetBytes(const std::string& name, SplitMix64& rng) {
  std::string bytes = name + "\n";
  const int32_t size = 16 + rng.Below(240);
  for (int32_t i = 0; i < size; ++i) bytes += static_cast<char>(rng.Next() & 0xFF);
  return bytes;
}

bool Fail(std::string* error, const std::string& path, const std::string& why) {
  *error = path + ": " + why;
  return false;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool MakeDirs(const std::string& root, const std::vector<Dir>& dirs, std::string* error) {
  for (const Dir& dir : dirs) {
    std::error_code ec;
    fs::create_directories(root + dir.path, ec);
    if (ec) return Fail(error, root + dir.path, ec.message());
  }
  return true;
}

/// Turns the plan into bytes and files.
class SiteWriter {
 public:
  SiteWriter(const SitePlan& plan, const std::string& root, const SiteOptions& options,
             SplitMix64& rng)
      : plan_(plan), root_(root), o_(options), rng_(rng) {}

  bool Write(std::string* error) {
    if (!MakeDirs(root_, plan_.dirs, error)) return false;
    for (size_t i = 0; i < plan_.files.size(); ++i) {
      const File& file = plan_.files[i];
      const std::string bytes = file.cls == FileClass::kPage ? RenderPage(static_cast<int32_t>(i))
                                                             : AssetBytes(file.name, rng_);
      if (!WriteFile(PathOf(file), bytes)) return Fail(error, PathOf(file), "cannot be written");
    }
    return true;
  }

  std::string PathOf(const File& file) const {
    return root_ + plan_.dirs[file.dir].path + file.name;
  }

  std::string MissingPath(const Missing& m) const {
    return root_ + (m.dir < 0 ? kMissingDirName : plan_.dirs[m.dir].path) + m.name;
  }

 private:
  std::string LinkValue(int32_t fromDir, const Link& link) {
    if (link.target == Target::kExternal) return ExternalAddress(link.index);
    if (link.target == Target::kFile) {
      const File& file = plan_.files[link.index];
      return PathValue(plan_.dirs, fromDir, file.dir, file.name, link.form);
    }
    const Missing& m = plan_.missing[link.index];
    return m.dir < 0 ? PathValue(plan_.dirs, fromDir, 0, kMissingDirName + m.name, link.form)
                     : PathValue(plan_.dirs, fromDir, m.dir, m.name, link.form);
  }

  /// One element carrying a link; BODY and META are placed by RenderPage.
  static std::string Element(LinkKind kind, const std::string& v, int32_t n) {
    const std::string id = std::to_string(n);
    switch (kind) {
      case LinkKind::kAnchor:
        return "<a href=\"" + v + "\">リンク " + id + "</a>";
      case LinkKind::kArea:
        return "<area shape=\"rect\" coords=\"0,0,40,20\" href=\"" + v + "\" alt=\"\">";
      case LinkKind::kTableBackground:
        return "<table background=\"" + v + "\"><tr><td>表 " + id + "</td></tr></table>";
      case LinkKind::kImage:
        return "<img src=\"" + v + "\" alt=\"画像\">";
      case LinkKind::kFrame:
        return "<frame src=\"" + v + "\">";
      case LinkKind::kInputImage:
        return "<input type=\"image\" src=\"" + v + "\" alt=\"送信\">";
      case LinkKind::kFormAction:
        return "<form action=\"" + v + "\" method=\"post\"><p>送信</p></form>";
      case LinkKind::kExecCgi:
        return "<!--#exec cgi=\"" + v + "\" -->";
      case LinkKind::kWindowOpen:
        return "<script>function open" + id + "(){window.open(\"" + v + "\")}</script>";
      case LinkKind::kBodyBackground:
        return "<body background=\"" + v + "\">";
      case LinkKind::kMetaRefresh:
        return "<meta http-equiv=\"refresh\" content=\"60; URL=" + v + "\">";
    }
    return "";
  }

  /// Links that must count as nothing: inside XMP, with a fragment, with a scheme.
  static std::vector<std::string> Ignored(int32_t n) {
    const std::string id = std::to_string(n);
    return {"<xmp><a href=\"xmp" + id + ".html\">見本</a> <img src=\"xmp" + id + ".gif\"></xmp>",
            "<a href=\"#top\">上へ</a>", "<a href=\"lost-anchor" + id + ".html#s1\">節</a>",
            "<a href=\"mailto:info@example.com\">連絡</a>",
            "<a href=\"javascript:void(0)\">閉じる</a>"};
  }

  std::string RenderPage(int32_t index) {
    const File& page = plan_.files[index];
    const bool oneLine = rng_.Chance(o_.minifiedFraction);
    // A one-line page still needs a byte after each tag: the checker steps
    // over the byte after an AREA tag's ">".
    const std::string end = oneLine ? " " : rng_.Chance(o_.crlfFraction) ? "\r\n" : "\n";
    std::string head, body, text;
    int32_t ordinal = 0;
    for (const Link& link : page.links) {
      const std::string element = Element(link.kind, LinkValue(page.dir, link), ++ordinal);
      if (link.kind == LinkKind::kMetaRefresh)
        head = element + end;
      else if (link.kind == LinkKind::kBodyBackground)
        body = element + end;
      else
        text += element + end;
      if (rng_.Chance(0.3)) text += Paragraph(rng_) + end;
    }
    for (const std::string& element : Ignored(index))
      if (index == 0 || rng_.Chance(0.1)) text += element + end;
    const std::string id = std::to_string(index);
    std::string out = "<!DOCTYPE html>" + end + "<html lang=\"ja\">" + end + "<head>" + end + head +
                      "<title>ページ " + id + "</title>" + end + "</head>" + end +
                      (body.empty() ? "<body>" + end : body) + "<h1>ページ " + id + "</h1>" + end +
                      text;
    while (out.size() < static_cast<size_t>(o_.pageBytes)) out += Paragraph(rng_) + end;
    return out + "</body>" + end + "</html>" + end;
  }

  const SitePlan& plan_;
  std::string root_;
  const SiteOptions& o_;
  SplitMix64& rng_;
};

std::string AbsoluteDir(const std::string& directory) {
  std::string root = fs::absolute(directory).lexically_normal().string();
  if (root.empty() || root.back() != '/') root += '/';
  return root;
}

bool IsAbsentOrEmpty(const std::string& directory) {
  std::error_code ec;
  if (!fs::exists(directory, ec)) return !ec;
  return fs::is_directory(directory, ec) && fs::is_empty(directory, ec);
}

void FillManifest(const SitePlan& plan, const SiteOptions& o, const SiteWriter& writer,
                  SiteManifest& m) {
  m.pages = o.pages;
  m.files = o.files;
  m.dirs = static_cast<int32_t>(plan.dirs.size());
  for (const Dir& dir : plan.dirs) m.depth = std::max(m.depth, dir.depth);
  m.orphanFiles = o.orphanFiles;
  m.orphanDirs = o.orphanDirs;
  m.queuedPages = o.pages + plan.missingPages;
  for (int32_t i = 0; i < o.pages; ++i) {
    const File& page = plan.files[i];
    m.pagePaths.push_back(writer.PathOf(page));
    m.linkedPageBytes += static_cast<int64_t>(fs::file_size(m.pagePaths.back()));
    for (const Link& link : page.links) {
      if (link.target == Target::kExternal) ++m.externalLinks;
      if (link.target != Target::kMissing) continue;
      ++m.brokenLinks;
      m.broken.push_back({m.pagePaths.back(), writer.MissingPath(plan.missing[link.index])});
    }
  }
}

// The modern markup ---------------------------------------------------------

/// What carries a link in a modern page or style sheet.
enum class Carrier : uint8_t {
  kAnchor,            // <a class="reference internal" href=
  kArea,              // <map><area href=
  kIframe,            // <iframe src=
  kMetaRefresh,       // <meta http-equiv="refresh" content="0; url=
  kScriptOpen,        // window.open('…') in a script
  kOnclickOpen,       // onclick="window.open('…')"
  kSsiInclude,        // <!--#include virtual="…" -->
  kFormAction,        // <form action=
  kButtonFormAction,  // <button formaction=
  kImg,               // <img src=
  kImgSrcset,         // <img srcset="… 1x, … 2x">
  kPictureSource,     // <picture><source srcset=
  kVideoPoster,       // <video poster=
  kInputImage,        // <input type="image" src=
  kTdBackground,      // <td background=
  kBodyBackground,    // <body background=
  kStyleAttr,         // style="background:url(…)"
  kStyleBlock,        // <style> … url(…) </style>
  kStyleImport,       // <style>@import "…";</style>
  kObjectData,        // <object data=
  kEmbed,             // <embed src=
  kScriptSrc,         // <script src=
  kStylesheet,        // <link rel="stylesheet" href=
  kAudio,             // <audio src=
  kTrack,             // <audio><track src=
  kCssUrl,            // url(…) in a style sheet
  kCssImport,         // @import in a style sheet
};
constexpr int kPageCarriers = 25;  // every carrier but the style sheet's two

/// The carriers whose value is an attribute value, where character references
/// are decoded; the others stand in comments, scripts and style sheets.
bool DecodesReferences(Carrier c) {
  using C = Carrier;
  return c != C::kScriptOpen && c != C::kSsiInclude && c != C::kStyleBlock &&
         c != C::kStyleImport && c != C::kCssUrl && c != C::kCssImport;
}

bool IsSrcset(Carrier c) {
  return c == Carrier::kImgSrcset || c == Carrier::kPictureSource;
}

/// The carriers that suit a target of each file class, in FileClass order.
const std::vector<Carrier>& CarriersOf(FileClass cls) {
  using C = Carrier;
  static const std::array<std::vector<C>, 8> kCarriers = {{
      {C::kAnchor, C::kAnchor, C::kAnchor, C::kArea, C::kIframe, C::kMetaRefresh, C::kScriptOpen,
       C::kOnclickOpen, C::kSsiInclude},
      {C::kImg, C::kImg, C::kImgSrcset, C::kPictureSource, C::kVideoPoster, C::kInputImage,
       C::kTdBackground, C::kBodyBackground, C::kStyleAttr, C::kStyleBlock, C::kObjectData,
       C::kAnchor},
      {C::kFormAction, C::kButtonFormAction},
      {C::kAnchor, C::kEmbed, C::kObjectData},
      {C::kScriptSrc},
      {C::kStylesheet, C::kStyleImport},
      {C::kAudio},
      {C::kTrack},
  }};
  return kCarriers[static_cast<size_t>(cls)];
}

/// The first class a page carrier suits.
FileClass ClassOf(Carrier c) {
  for (int k = 0;; ++k) {
    const auto cls = static_cast<FileClass>(k);
    const std::vector<Carrier>& carriers = CarriersOf(cls);
    if (std::find(carriers.begin(), carriers.end(), c) != carriers.end()) return cls;
  }
}

bool IsPageName(std::string_view name) {
  std::string ext(name.substr(std::min(name.size(), name.rfind('.'))));
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return ext == ".html" || ext == ".htm" || ext == ".shtml" || ext == ".xhtml";
}

enum class Goal : uint8_t { kFile, kDir, kMissing, kExternal };

struct ModernLink {
  Carrier carrier;
  Goal goal;
  PathForm form = PathForm::kRelative;
  int32_t index = 0;     ///< into files, dirs or missing
  bool joined = false;   ///< one more candidate of the srcset before it
  bool noSlash = false;  ///< a directory written without its final "/"
  std::string value;     ///< the value as written, when fixed (externals, the fixed set's links)
};

/// A modern site: the tree, and the links of each page and style sheet.
struct ModernPlan {
  SitePlan site;  ///< dirs, files and missing targets; the files' classic links stay empty
  std::vector<std::vector<ModernLink>> links;  ///< by file
  int32_t basePage = -1;                       ///< the page that carries <base href>
  std::string baseHref;
};

// The fixed set every modern site holds besides its drawn files: each link
// form that needs a target of its own, written as a hand-written site does.
constexpr std::array<const char*, 4> kFixedDirs = {"guide/", "bare/", "style/", "media/"};

struct FixedFile {
  const char* path;  ///< from the root
  FileClass cls;
};
/// The linked pages first, then the two orphans, then the linked assets.
constexpr FixedFile kFixedFiles[] = {
    {"guide/index.html", FileClass::kPage},    {"guide/a&b.html", FileClass::kPage},
    {"based.html", FileClass::kPage},          {"PAGE.HTML", FileClass::kPage},
    {"orphan.html", FileClass::kPage},         {"only-orphan.gif", FileClass::kImage},
    {"bare/notes.txt", FileClass::kDocument},  {"guide/send.cgi", FileClass::kCgi},
    {"style/site.css", FileClass::kStyle},     {"style/print.css", FileClass::kStyle},
    {"media/bg.png", FileClass::kImage},       {"media/logo.svg", FileClass::kImage},
    {"media/app.js", FileClass::kScript},      {"media/clip.mp3", FileClass::kAudio},
    {"media/captions.vtt", FileClass::kTrack}, {"media/two words.pdf", FileClass::kDocument},
    {"media/資料.txt", FileClass::kDocument},
};
constexpr int32_t kFixedFileCount = static_cast<int32_t>(std::size(kFixedFiles));
constexpr int32_t kFixedPages = 4;    // the linked pages among them
constexpr int32_t kFixedOrphans = 2;  // orphan.html and only-orphan.gif
const char* kBasePage = "based.html";
const char* kBaseHref = "media/";

struct FixedLink {
  const char* from;  ///< the page or style sheet, from the root
  Carrier carrier;
  const char* value;   ///< as written
  const char* target;  ///< where it leads, "/" the root; a directory ends with "/"; null: external
  bool joined = false;
};
constexpr FixedLink kFixedLinks[] = {
    {"index.html", Carrier::kAnchor, "guide/", "/guide/"},
    {"index.html", Carrier::kAnchor, "bare/", "/bare/"},  // no index page: broken
    {"index.html", Carrier::kStylesheet, "style/site.css", "/style/site.css"},
    {"index.html", Carrier::kAnchor, "based.html", "/based.html"},
    {"index.html", Carrier::kAnchor, "PAGE.HTML", "/PAGE.HTML"},
    {"index.html", Carrier::kImgSrcset, "media/bg.png", "/media/bg.png"},
    {"index.html", Carrier::kImgSrcset, "media/logo.svg", "/media/logo.svg", true},
    {"index.html", Carrier::kScriptSrc, "//cdn.example.com/lib.js", nullptr},
    {"guide/index.html", Carrier::kAnchor, "../", "/"},
    {"guide/index.html", Carrier::kAnchor, "./", "/guide/"},
    {"guide/index.html", Carrier::kAnchor, "a&amp;b.html", "/guide/a&b.html"},
    {"guide/index.html", Carrier::kIframe, "a&#38;b.html?frame=1", "/guide/a&b.html"},
    {"guide/index.html", Carrier::kFormAction, "send.cgi", "/guide/send.cgi"},
    {"guide/a&b.html", Carrier::kImg, "..&#47;media&#47;logo.svg", "/media/logo.svg"},
    {"guide/a&b.html", Carrier::kObjectData, "../media/two%20words.pdf", "/media/two words.pdf"},
    {"guide/a&b.html", Carrier::kAnchor, "../media/%E8%B3%87%E6%96%99.txt", "/media/資料.txt"},
    {"guide/a&b.html", Carrier::kAnchor, "../bare/notes.txt#intro", "/bare/notes.txt"},
    {"PAGE.HTML", Carrier::kAnchor, "guide", "/guide/"},
    {"PAGE.HTML", Carrier::kAnchor, "bare", "/bare/"},
    {"PAGE.HTML", Carrier::kImg, "media/upper-lost.png", "/media/upper-lost.png"},
    {"PAGE.HTML", Carrier::kAudio, "media/clip.mp3", "/media/clip.mp3"},
    {"PAGE.HTML", Carrier::kTrack, "media/captions.vtt", "/media/captions.vtt"},
    // After <base href="media/">: relative values lead into media/.
    {"based.html", Carrier::kImg, "logo.svg", "/media/logo.svg"},
    {"based.html", Carrier::kScriptSrc, "app.js", "/media/app.js"},
    {"based.html", Carrier::kAnchor, "/guide/", "/guide/"},
    {"based.html", Carrier::kAnchor, "based.html", "/media/based.html"},
    {"based.html", Carrier::kAnchor, "lost-under-base.html", "/media/lost-under-base.html"},
    // Style sheets resolve against their own directory.
    {"style/site.css", Carrier::kCssImport, "print.css", "/style/print.css"},
    {"style/site.css", Carrier::kCssUrl, "../media/bg.png", "/media/bg.png"},
    {"style/site.css", Carrier::kCssUrl, "missing-bg.png", "/style/missing-bg.png"},
    {"style/print.css", Carrier::kCssUrl, "/media/logo.svg", "/media/logo.svg"},
    {"style/print.css", Carrier::kCssUrl, "../media/gone.woff2", "/media/gone.woff2"},
    // No link reaches orphan.html: its broken links are listed apart, its good one marks nothing.
    {"orphan.html", Carrier::kImg, "only-orphan.gif", "/only-orphan.gif"},
    {"orphan.html", Carrier::kAnchor, "orphan-lost.html", "/orphan-lost.html"},
    {"orphan.html", Carrier::kAnchor, "bare/", "/bare/"},
};

/// The counts the drawn part of a modern site is planned with: the fixed set
/// takes its pages, orphans and files out of those asked for.
SiteOptions DrawnPart(const SiteOptions& o) {
  SiteOptions drawn = o;
  drawn.pages -= kFixedPages;
  drawn.orphanFiles -= kFixedOrphans;
  drawn.files -= kFixedFileCount;
  return drawn;
}

std::string ModernRefusalOf(const SiteOptions& o) {
  if (std::string refusal = RefusalOf(o); !refusal.empty()) return refusal;
  if (o.pages < 1 + kFixedPages || o.orphanFiles < kFixedOrphans ||
      o.files - kFixedFileCount < o.pages - kFixedPages + o.orphanFiles - kFixedOrphans)
    return Numbered("the modern markup needs at least ", 1 + kFixedPages) + " pages, " +
           Numbered("", kFixedOrphans) + " orphan files and " +
           Numbered("", kFixedFileCount - kFixedPages - kFixedOrphans) +
           " files beyond the pages and orphans for its fixed set";
  return RefusalOf(DrawnPart(o));
}

std::string StemOf(const std::string& name) {
  return name.substr(0, name.rfind('.'));
}

std::string AsciiUpper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

/// Draws the modern site: the classic tree, renamed, with the fixed set added,
/// then every link, consuming the random numbers in one fixed order.
class ModernPlanner {
 public:
  ModernPlanner(const SiteOptions& options, SplitMix64& rng)
      : o_(options), drawn_(DrawnPart(options)), rng_(rng) {}

  ModernPlan Plan() {
    plan_.site = Planner(drawn_, rng_).Tree();
    RenameDrawnFiles();
    AddFixedSet();
    plan_.links.resize(plan_.site.files.size());
    SortDirs();
    queued_ = drawn_.pages + kFixedPages + CountOf(FileClass::kStyle);
    LinkEveryFile();
    LinkEveryCarrierFromRoot();
    AddRandomLinks();
    LinkStyleSheets();
    AddFixedLinks();
    return std::move(plan_);
  }

 private:
  int32_t PageCount() const { return drawn_.pages; }
  int32_t AssetEnd() const { return drawn_.files - drawn_.orphanFiles; }
  /// Files are the drawn linked pages and assets, the drawn orphans, then the
  /// fixed set: its linked pages, its orphans and its linked assets.
  bool IsOrphan(int32_t f) const {
    const int32_t fixedOrphans = drawn_.files + kFixedPages;
    return (f >= AssetEnd() && f < drawn_.files) ||
           (f >= fixedOrphans && f < fixedOrphans + kFixedOrphans);
  }
  std::vector<File>& files() { return plan_.site.files; }
  std::vector<Dir>& dirs() { return plan_.site.dirs; }

  std::string PageExtension() {
    static constexpr std::array<const char*, 4> kExt = {".html", ".htm", ".shtml", ".xhtml"};
    return kExt[static_cast<size_t>(rng_.Below(4))];
  }

  FileClass AssetClass() {
    using F = FileClass;
    static constexpr std::array<F, 20> kClasses = {
        F::kImage, F::kImage, F::kImage, F::kImage,    F::kImage,    F::kImage,   F::kImage,
        F::kImage, F::kImage, F::kImage, F::kScript,   F::kScript,   F::kStyle,   F::kStyle,
        F::kAudio, F::kTrack, F::kCgi,   F::kDocument, F::kDocument, F::kDocument};
    return kClasses[static_cast<size_t>(rng_.Below(20))];
  }

  std::string AssetName(const std::string& stem, FileClass cls) {
    static const std::array<std::vector<const char*>, 8> kExt = {{
        {".html"},
        {".png", ".jpg", ".gif", ".svg", ".webp"},
        {".cgi"},
        {".pdf", ".txt", ".zip", ".mp4"},
        {".js"},
        {".css"},
        {".mp3"},
        {".vtt"},
    }};
    const std::vector<const char*>& ext = kExt[static_cast<size_t>(cls)];
    return stem + ext[static_cast<size_t>(rng_.Below(static_cast<int32_t>(ext.size())))];
  }

  /// Pages take every extension and some an upper-case name; the first page
  /// of most linked directories becomes its index page; assets take the
  /// modern classes. Orphans stay images and documents, so that no style
  /// sheet goes unscanned with links in it.
  void RenameDrawnFiles() {
    for (int32_t i = 1; i < PageCount(); ++i) {
      File& page = files()[i];
      const std::string stem = StemOf(page.name);
      if (i <= drawn_.dirs && rng_.Below(3) > 0) {
        static constexpr std::array<const char*, 3> kIndex = {"index.html", "index.htm",
                                                              "index.shtml"};
        page.name = kIndex[static_cast<size_t>(rng_.Below(3))];
      } else if (const int32_t r = rng_.Below(10); r < 2) {
        page.name = stem + ".xhtml";
      } else if (r == 2) {
        page.name = AsciiUpper(page.name);
      }
    }
    for (int32_t i = PageCount(); i < AssetEnd(); ++i) {
      File& asset = files()[i];
      asset.cls = AssetClass();
      asset.name = AssetName(StemOf(asset.name), asset.cls);
    }
    for (int32_t i = AssetEnd(); i < drawn_.files; ++i) {
      File& orphan = files()[i];
      if (orphan.cls == FileClass::kPage) {
        if (rng_.Chance(0.3)) orphan.name = AsciiUpper(StemOf(orphan.name)) + PageExtension();
      } else {
        orphan.cls = rng_.Chance(0.7) ? FileClass::kImage : FileClass::kDocument;
        orphan.name = AssetName(StemOf(orphan.name), orphan.cls);
      }
    }
  }

  int32_t DirIndexOf(std::string_view path) const {
    for (size_t d = 0; d < plan_.site.dirs.size(); ++d)
      if (plan_.site.dirs[d].path == path) return static_cast<int32_t>(d);
    return -1;
  }

  void AddFixedSet() {
    for (const char* dir : kFixedDirs) dirs().push_back({0, 1, dir});
    for (const FixedFile& fixed : kFixedFiles) {
      const std::string_view path = fixed.path;
      const size_t slash = path.rfind('/') + 1;  // 0 when in the root
      const int32_t dir = DirIndexOf(path.substr(0, slash));
      files().push_back({dir, fixed.cls, std::string(path.substr(slash)), {}});
    }
    plan_.basePage = FileIndexOf(kBasePage);
    plan_.baseHref = kBaseHref;
  }

  int32_t FileIndexOf(std::string_view path) const {
    for (size_t f = 0; f < plan_.site.files.size(); ++f) {
      const File& file = plan_.site.files[f];
      if (plan_.site.dirs[file.dir].path + file.name == path) return static_cast<int32_t>(f);
    }
    return -1;
  }

  int32_t CountOf(FileClass cls) const {
    return static_cast<int32_t>(std::count_if(plan_.site.files.begin(), plan_.site.files.end(),
                                              [cls](const File& f) { return f.cls == cls; }));
  }

  bool HasCarrier(int32_t from, Carrier c) const {
    for (const ModernLink& link : plan_.links[from])
      if (link.carrier == c) return true;
    return false;
  }

  /// A carrier that suits a target of `cls` on `from`; a page has one BODY
  /// and one refresh META at most.
  Carrier CarrierFor(FileClass cls, int32_t from) {
    if (files()[from].cls == FileClass::kStyle)
      return cls == FileClass::kStyle ? Carrier::kCssImport : Carrier::kCssUrl;
    const std::vector<Carrier>& carriers = CarriersOf(cls);
    const Carrier c =
        carriers[static_cast<size_t>(rng_.Below(static_cast<int32_t>(carriers.size())))];
    if (c == Carrier::kBodyBackground && HasCarrier(from, c)) return Carrier::kTdBackground;
    if (c == Carrier::kMetaRefresh && HasCarrier(from, c)) return Carrier::kAnchor;
    return c;
  }

  PathForm RandomForm() {
    const int32_t r = rng_.Below(10);
    return r < 6 ? PathForm::kRelative : r < 7 ? PathForm::kDotRelative : PathForm::kRootRelative;
  }

  void Add(int32_t from, Carrier c, Goal goal, int32_t index, bool joined = false) {
    plan_.links[from].push_back({c, goal, RandomForm(), index, joined, false, ""});
  }

  /// A file link; an image in a srcset may bring a second candidate.
  void LinkFile(int32_t from, int32_t file, Carrier c) {
    Add(from, c, Goal::kFile, file);
    if (!IsSrcset(c) || !rng_.Chance(0.5)) return;
    const int32_t second = rng_.Below(AssetEnd());
    if (files()[second].cls == FileClass::kImage) Add(from, c, Goal::kFile, second, true);
  }
  void LinkFile(int32_t from, int32_t file) {
    LinkFile(from, file, CarrierFor(files()[file].cls, from));
  }

  /// A spanning tree over the pages from index.html, and one link to every asset.
  void LinkEveryFile() {
    for (int32_t page = 1; page < PageCount(); ++page) LinkFile(rng_.Below(page), page);
    for (int32_t asset = PageCount(); asset < AssetEnd(); ++asset)
      LinkFile(rng_.Below(PageCount()), asset);
  }

  /// The root page carries every page carrier, each to a linked file of a
  /// class it suits; the fixed set holds one of every class.
  void LinkEveryCarrierFromRoot() {
    for (int k = 0; k < kPageCarriers; ++k) {
      const auto c = static_cast<Carrier>(k);
      if (HasCarrier(0, c)) continue;
      std::vector<int32_t> targets;
      for (int32_t f = 0; f < static_cast<int32_t>(files().size()); ++f)
        if (!IsOrphan(f) && files()[f].cls == ClassOf(c)) targets.push_back(f);
      LinkFile(0, targets[static_cast<size_t>(rng_.Below(static_cast<int32_t>(targets.size())))],
               c);
    }
  }

  bool QueueHasRoom() const { return queued_ < kPageCapacity; }

  /// A target that is not written, or now and then a directory without an
  /// index page; a missing page linked from a scanned page may be queued, so
  /// the queue's capacity bounds how many there are.
  void LinkMissing(int32_t from, bool scanned) {
    const bool fromPage = files()[from].cls == FileClass::kPage;
    if (fromPage && !bareDirs_.empty() && rng_.Chance(0.1)) return LinkDir(from, bareDirs_);
    const FileClass cls =
        rng_.Below(4) == 0 && fromPage && QueueHasRoom() ? FileClass::kPage : AssetClass();
    const int32_t n = static_cast<int32_t>(plan_.site.missing.size());
    const int32_t dir = rng_.Chance(0.1) ? -1 : rng_.Below(drawn_.dirs + 1);
    std::string name = cls == FileClass::kPage ? Numbered("lost", n) + PageExtension()
                                               : AssetName(Numbered("missing", n), cls);
    plan_.site.missing.push_back({dir, std::move(name)});
    if (cls == FileClass::kPage && scanned) ++queued_;
    Add(from, CarrierFor(cls, from), Goal::kMissing, n);
  }

  void LinkExternal(int32_t from) {
    const int32_t n = externals_++;
    const int32_t r = rng_.Below(10);
    const Carrier c = r < 7 ? Carrier::kAnchor : r < 9 ? Carrier::kScriptSrc : Carrier::kImg;
    std::string url = c == Carrier::kAnchor ? ExternalAddress(n)
                      : c == Carrier::kScriptSrc
                          ? Numbered("//cdn.example.com/lib", n) + ".js"
                          : Numbered("https://img.example.com/i", n) + ".png";
    plan_.links[from].push_back({c, Goal::kExternal, PathForm::kRelative, n, false, false, url});
  }

  /// A directory link: good to one with an index page, broken to one without.
  void LinkDir(int32_t from, const std::vector<int32_t>& dirs) {
    Add(from, Carrier::kAnchor, Goal::kDir,
        dirs[static_cast<size_t>(rng_.Below(static_cast<int32_t>(dirs.size())))]);
    plan_.links[from].back().noSlash = rng_.Chance(0.3);
  }

  /// Sorts the linked directories, the drawn and the fixed ones, by whether
  /// they hold an index page.
  void SortDirs() {
    std::vector<bool> indexed(dirs().size(), false);
    for (const File& file : files())
      if (file.name.starts_with("index.")) indexed[file.dir] = true;
    for (int32_t d = 0; d < static_cast<int32_t>(dirs().size()); ++d) {
      const bool orphan = d > drawn_.dirs && d <= drawn_.dirs + drawn_.orphanDirs;
      if (!orphan) (indexed[d] ? indexDirs_ : bareDirs_).push_back(d);
    }
  }

  /// Orphan pages carry no external link: their links count nowhere.
  void AddRandomLink(int32_t from, bool scanned) {
    const double r = static_cast<double>(rng_.Next() >> 11) * 0x1.0p-53;
    if (r < o_.brokenFraction) {
      LinkMissing(from, scanned);
    } else if (r < o_.brokenFraction + o_.externalFraction && scanned &&
               externals_ < kExternalCapacity) {
      LinkExternal(from);
    } else if (rng_.Chance(0.03)) {
      LinkDir(from, indexDirs_);
    } else {
      LinkFile(from, rng_.Below(AssetEnd()));
    }
  }

  void AddRandomLinks() {
    for (int32_t page = 0; page < PageCount(); ++page)
      for (int32_t i = 0; i < o_.linksPerPage; ++i) AddRandomLink(page, true);
    for (int32_t f = AssetEnd(); f < drawn_.files; ++f)
      if (files()[f].cls == FileClass::kPage)
        for (int32_t i = 0; i < 3; ++i) AddRandomLink(f, false);
  }

  /// Each drawn style sheet: url() references to images and documents, some
  /// missing, and now and then an @import of another sheet.
  void LinkStyleSheets() {
    std::vector<int32_t> sheets;
    for (int32_t f = 0; f < static_cast<int32_t>(files().size()); ++f)
      if (files()[f].cls == FileClass::kStyle) sheets.push_back(f);
    for (int32_t sheet : sheets) {
      if (sheet >= AssetEnd()) break;  // the fixed sheets have links of their own
      for (int32_t i = 1 + rng_.Below(3); i > 0; --i) {
        if (rng_.Chance(o_.brokenFraction)) {
          LinkMissing(sheet, true);
        } else {
          const int32_t target = rng_.Below(AssetEnd());
          const FileClass cls = files()[target].cls;
          if (cls != FileClass::kPage && cls != FileClass::kStyle) LinkFile(sheet, target);
        }
      }
      if (rng_.Chance(0.3))
        Add(sheet, Carrier::kCssImport, Goal::kFile,
            sheets[static_cast<size_t>(rng_.Below(static_cast<int32_t>(sheets.size())))]);
    }
  }

  /// The fixed set's links, their targets looked up by path.
  void AddFixedLinks() {
    for (const FixedLink& fixed : kFixedLinks) {
      ModernLink link{fixed.carrier, Goal::kExternal, PathForm::kRelative, 0,
                      fixed.joined,  false,           fixed.value};
      if (fixed.target != nullptr) TargetOf(std::string_view(fixed.target).substr(1), link);
      plan_.links[FileIndexOf(fixed.from)].push_back(std::move(link));
    }
  }

  void TargetOf(std::string_view path, ModernLink& link) {
    if (path.empty() || path.ends_with('/')) {
      link.goal = Goal::kDir;
      link.index = DirIndexOf(path);
    } else if (const int32_t file = FileIndexOf(path); file >= 0) {
      link.goal = Goal::kFile;
      link.index = file;
    } else {
      const size_t slash = path.rfind('/') + 1;
      link.goal = Goal::kMissing;
      link.index = static_cast<int32_t>(plan_.site.missing.size());
      plan_.site.missing.push_back(
          {DirIndexOf(path.substr(0, slash)), std::string(path.substr(slash))});
    }
  }

  const SiteOptions& o_;
  const SiteOptions drawn_;
  SplitMix64& rng_;
  ModernPlan plan_;
  std::vector<int32_t> indexDirs_;  ///< linked directories with an index page, the root first
  std::vector<int32_t> bareDirs_;   ///< linked directories without one
  int32_t queued_ = 0;              ///< pages and sheets a check may queue
  int32_t externals_ = 1;           ///< external links on scanned pages; the fixed set has one
};

/// A value's text with "%20" for each space, as a site writes a name with one.
std::string SpacesEscaped(const std::string& name) {
  std::string out;
  for (char ch : name) out += ch == ' ' ? std::string("%20") : std::string(1, ch);
  return out;
}

bool Unquotable(std::string_view value) {
  return !value.empty() && value.find_first_of(" \t\r\n\"'=<>`") == std::string_view::npos;
}

/// An attribute of a tag the writer spells; a bare one has no value.
struct Attr {
  std::string_view name;
  std::string value;
  bool bare = false;
};

/// Turns a modern plan into bytes and files. Each tag is spelled its own way:
/// names in either case, values in double, single or no quotes, attributes
/// on one line or several.
class ModernWriter {
 public:
  ModernWriter(const ModernPlan& plan, const std::string& root, const SiteOptions& options,
               SplitMix64& rng)
      : plan_(plan), site_(plan.site), root_(root), o_(options), rng_(rng) {}

  bool Write(std::string* error) {
    if (!MakeDirs(root_, site_.dirs, error)) return false;
    for (size_t i = 0; i < site_.files.size(); ++i) {
      const File& file = site_.files[i];
      const auto index = static_cast<int32_t>(i);
      const std::string bytes = file.cls == FileClass::kPage    ? RenderPage(index)
                                : file.cls == FileClass::kStyle ? RenderStyleSheet(index)
                                                                : AssetBytes(file.name, rng_);
      const std::string path = root_ + site_.dirs[file.dir].path + file.name;
      if (!WriteFile(path, bytes)) return Fail(error, path, "cannot be written");
    }
    return true;
  }

 private:
  std::string DirValue(int32_t fromDir, const ModernLink& link) const {
    std::string value = link.form == PathForm::kRootRelative
                            ? "/" + site_.dirs[link.index].path
                            : RelativeDir(site_.dirs, fromDir, link.index);
    if (link.form == PathForm::kDotRelative || value.empty()) value = "./" + value;
    if (link.noSlash && value.size() > 1) value.pop_back();
    return value;
  }

  /// A file name as a value: spaces escaped, and now and then its first
  /// letter written as a %XX escape.
  std::string NameValue(const std::string& name) {
    std::string value = SpacesEscaped(name);
    if (!value.empty() && std::isalpha(static_cast<unsigned char>(value[0])) && rng_.Chance(0.03)) {
      static constexpr char kHex[] = "0123456789abcdef";
      const auto byte = static_cast<unsigned char>(value[0]);
      value.replace(0, 1, {'%', kHex[byte >> 4], kHex[byte & 15]});
    }
    return value;
  }

  /// A query or a fragment now and then: only the part before them is checked.
  std::string Suffix(const ModernLink& link, bool page) {
    if (link.carrier == Carrier::kSsiInclude || !rng_.Chance(0.1)) return "";
    return page && rng_.Chance(0.5) ? "#top" : Numbered("?v=", rng_.Below(10));
  }

  /// The value as written: a path that leads from `fromDir` to the target,
  /// spelled for its carrier ("&amp;" for "&" in attributes, and now and then
  /// "&#47;" for "/").
  std::string Value(int32_t fromDir, const ModernLink& link) {
    if (!link.value.empty()) return link.value;
    std::string value;
    if (link.goal == Goal::kDir) {
      value = DirValue(fromDir, link);
    } else if (link.goal == Goal::kFile) {
      const File& file = site_.files[link.index];
      value = PathValue(site_.dirs, fromDir, file.dir, NameValue(file.name), link.form);
      value += Suffix(link, file.cls == FileClass::kPage);
    } else {
      const Missing& m = site_.missing[link.index];
      value = m.dir < 0 ? PathValue(site_.dirs, fromDir, 0, kMissingDirName + m.name, link.form)
                        : PathValue(site_.dirs, fromDir, m.dir, m.name, link.form);
      value += Suffix(link, false);
    }
    if (!DecodesReferences(link.carrier)) return value;
    std::string spelled;
    const char* slash = rng_.Chance(0.06) ? (rng_.Chance(0.5) ? "&#47;" : "&#x2F;") : "/";
    for (char ch : value) spelled += ch == '&' ? "&amp;" : ch == '/' ? slash : std::string(1, ch);
    return spelled;
  }

  std::string Cased(std::string_view name, bool upper) const {
    return upper ? AsciiUpper(std::string(name)) : std::string(name);
  }

  std::string Quoted(const std::string& value) {
    const int32_t r = rng_.Below(8);
    if (r == 7 && Unquotable(value)) return value;
    const bool single =
        value.find('"') != std::string::npos || (r >= 5 && value.find('\'') == std::string::npos);
    return single ? "'" + value + "'" : "\"" + value + "\"";
  }

  std::string Tag(std::string_view name, const std::vector<Attr>& attrs) {
    const bool upper = rng_.Chance(0.15);
    const bool lines = rng_.Chance(0.1);
    std::string out = "<" + Cased(name, upper);
    for (const Attr& attr : attrs) {
      out += lines ? end_ : " ";
      out += Cased(attr.name, upper);
      if (!attr.bare) out += "=" + Quoted(attr.value);
    }
    return out + ">";
  }

  std::string Quote() { return rng_.Chance(0.5) ? "'" : "\""; }

  static std::string Srcset(const std::vector<std::string>& values) {
    if (values.size() == 1) return values[0] + " 2x";
    std::string set;
    for (size_t i = 0; i < values.size(); ++i)
      set += (i ? ", " : "") + values[i] + " " + std::to_string(i + 1) + "x";
    return set;
  }

  /// One element carrying its links (several only for a srcset).
  std::string Element(Carrier c, const std::vector<std::string>& values, const std::string& id) {
    const std::string& v = values[0];
    using C = Carrier;
    switch (c) {
      case C::kAnchor:
        return (rng_.Chance(0.5) ? Tag("a", {{"class", "reference internal"}, {"href", v}})
                                 : Tag("a", {{"href", v}, {"title", "リンク " + id}})) +
               "リンク " + id + "</a>";
      case C::kArea:
        return "<map name=\"m" + id + "\">" +
               Tag("area", {{"shape", "rect"}, {"coords", "0,0,40,20"}, {"href", v}, {"alt", ""}}) +
               "</map>";
      case C::kIframe:
        return Tag("iframe", {{"title", "枠 " + id}, {"src", v}}) + "</iframe>";
      case C::kMetaRefresh: {
        Attr equiv{"http-equiv", "refresh"};
        Attr content{"content", (rng_.Chance(0.5) ? "0; url=" : "5;URL=") + v};
        return rng_.Chance(0.5) ? Tag("meta", {equiv, content}) : Tag("meta", {content, equiv});
      }
      case C::kScriptOpen: {
        const std::string q = Quote();
        return "<script>function open" + id + "(){window.open(" + q + v + q + ")}</script>";
      }
      case C::kOnclickOpen:
        return Tag("button", {{"type", "button"}, {"onclick", "window.open('" + v + "')"}}) +
               "開く</button>";
      case C::kSsiInclude:
        return "<!--#include virtual=\"" + v + (rng_.Chance(0.5) ? "\" -->" : "\"-->");
      case C::kFormAction:
        return Tag("form", {{"action", v}, {"method", "post"}}) + "<p>送信</p></form>";
      case C::kButtonFormAction:
        return "<form>" + Tag("button", {{"type", "submit"}, {"formaction", v}}) +
               "送る</button></form>";
      case C::kImg:
        return Tag("img", {{"alt", "画像"}, {"src", v}});
      case C::kImgSrcset:
        return Tag("img", {{"alt", "画像"}, {"srcset", Srcset(values)}});
      case C::kPictureSource:
        return "<picture>" + Tag("source", {{"type", "image/webp"}, {"srcset", Srcset(values)}}) +
               "<img alt=\"\"></picture>";
      case C::kVideoPoster:
        return Tag("video", {{"controls", "", true}, {"poster", v}}) + "</video>";
      case C::kInputImage:
        return Tag("input", {{"type", "image"}, {"alt", "送信"}, {"src", v}});
      case C::kTdBackground:
        return "<table><tr>" + Tag("td", {{"background", v}}) + "表 " + id + "</td></tr></table>";
      case C::kBodyBackground:
        return Tag("body", {{"background", v}});
      case C::kStyleAttr:
        return Tag("div", {{"class", "hero"},
                           {"style", rng_.Chance(0.5) ? "background:url(" + v + ")"
                                                      : "background-image: url('" + v + "')"}}) +
               "</div>";
      case C::kStyleBlock: {
        const std::string q = rng_.Chance(0.5) ? Quote() : "";
        return "<style>.b" + id + " { background: url(" + q + v + q + ") }</style>";
      }
      case C::kStyleImport:
        return "<style>@import " + (rng_.Chance(0.5) ? "\"" + v + "\"" : "url(" + v + ")") +
               ";</style>";
      case C::kObjectData:
        return Tag("object", {{"data", v}, {"type", "application/octet-stream"}}) + "</object>";
      case C::kEmbed:
        return Tag("embed", {{"src", v}});
      case C::kScriptSrc:
        return Tag("script", {{"src", v}}) + "</script>";
      case C::kStylesheet: {
        Attr rel{"rel", "stylesheet"};
        Attr href{"href", v};
        return rng_.Chance(0.5) ? Tag("link", {rel, href}) : Tag("link", {href, rel});
      }
      case C::kAudio:
        return Tag("audio", {{"controls", "", true}, {"src", v}}) + "</audio>";
      case C::kTrack:
        return "<audio controls>" + Tag("track", {{"kind", "captions"}, {"src", v}}) + "</audio>";
      case C::kCssUrl:
      case C::kCssImport:
        break;
    }
    return "";
  }

  /// Tags that must count as nothing: in a comment, a script, a style block
  /// and a textarea, each to a missing target; on the root page also to the
  /// orphan page and the file only it uses, which must stay unreached.
  std::string Hidden(int32_t index) const {
    const std::string id = std::to_string(index);
    std::string bait;
    if (index == 0) bait = " <a href=\"orphan.html\">孤立</a> <img src=\"only-orphan.gif\">";
    return "<!-- 旧版 <a href=\"comment-lost" + id + ".html\">旧</a> <img src='comment-lost" + id +
           ".png'>" + bait + " -->" + end_ + "<script>var s" + id + " = '<a href=\"script-lost" +
           id + ".html\">x</a>'; document.write(s" + id + ");</script>" + end_ +
           "<style>p { color: #333 } /* url(style-lost" + id + ".png) */ <img src=\"style-lost" +
           id + ".gif\"></style>" + end_ + "<textarea name=\"t" + id +
           "\"><a href=\"textarea-lost" + id + ".html\">x</a>" + bait + "</textarea>" + end_;
  }

  /// Links that lead nowhere to check: the page itself, and other schemes.
  std::string PassedOver() const {
    return "<p><a href=\"mailto:info@example.com\">連絡</a> <a href=\"javascript:void(0)\">閉じる"
           "</a> <img alt=\"\" src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\"> <a "
           "href=\"#top\">上へ</a> <a href=\"\">再読込</a> <a href=\"?lang=en\">English</a></p>" +
           end_;
  }

  std::string RenderPage(int32_t index) {
    const File& page = site_.files[index];
    const bool oneLine = rng_.Chance(o_.minifiedFraction);
    end_ = oneLine ? " " : rng_.Chance(o_.crlfFraction) ? "\r\n" : "\n";
    std::string head, body, text;
    const std::vector<ModernLink>& links = plan_.links[index];
    for (size_t i = 0; i < links.size();) {
      const Carrier c = links[i].carrier;
      std::vector<std::string> values = {Value(page.dir, links[i])};
      for (++i; i < links.size() && links[i].joined; ++i)
        values.push_back(Value(page.dir, links[i]));
      const std::string element = Element(c, values, std::to_string(i));
      if (c == Carrier::kMetaRefresh || c == Carrier::kStylesheet)
        head += element + end_;
      else if (c == Carrier::kBodyBackground)
        body = element + end_;
      else
        text += element + end_;
      if (rng_.Chance(0.3)) text += Paragraph(rng_) + end_;
    }
    if (index == 0 || rng_.Chance(0.2)) text += Hidden(index);
    if (index == 0 || rng_.Chance(0.2)) text += PassedOver();
    if (index == plan_.basePage) head = Tag("base", {{"href", plan_.baseHref}}) + end_ + head;
    const std::string id = std::to_string(index);
    std::string out = "<!DOCTYPE html>" + end_ + "<html lang=\"ja\">" + end_ + "<head>" + end_ +
                      "<meta charset=\"utf-8\">" + end_ + head + "<title>ページ " + id +
                      " <a href=\"title-lost" + id + ".html\"></title>" + end_ + "</head>" + end_ +
                      (body.empty() ? "<body>" + end_ : body) + "<h1 id=\"top\">ページ " + id +
                      "</h1>" + end_ + "<h2 id=\"sec\">節</h2>" + end_ + text;
    while (out.size() < static_cast<size_t>(o_.pageBytes)) out += Paragraph(rng_) + end_;
    return out + "</body>" + end_ + "</html>" + end_;
  }

  /// A style sheet: its @import rules first, a comment that holds no
  /// reference, then a rule for each url().
  std::string RenderStyleSheet(int32_t index) {
    const File& sheet = site_.files[index];
    std::string imports, rules;
    int32_t n = 0;
    for (const ModernLink& link : plan_.links[index]) {
      const std::string v = Value(sheet.dir, link);
      if (link.carrier == Carrier::kCssImport) {
        imports += "@import " + (rng_.Chance(0.5) ? "\"" + v + "\"" : "url(" + v + ")") + ";\n";
      } else {
        const std::string q = rng_.Chance(0.5) ? Quote() : "";
        rules += Numbered(".c", ++n) + " { background: url(" + q + v + q + ") }\n";
      }
    }
    return "/* " + sheet.name + " */\n" + imports + "/* old: url(css-lost" + std::to_string(index) +
           ".png) */\nbody { margin: 0 }\n" + rules;
  }

  const ModernPlan& plan_;
  const SitePlan& site_;
  std::string root_;
  const SiteOptions& o_;
  SplitMix64& rng_;
  std::string end_;  ///< the current page's line end
};

/// What a full check of a modern site finds, worked out from the plan: the
/// pages and style sheets reached from the root page are scanned in turn,
/// each link marks its target and the directories above it; then the pages
/// no link reached have their broken links listed, marking nothing.
class ModernTruth {
 public:
  ModernTruth(const ModernPlan& plan, const std::string& root)
      : site_(plan.site), links_(plan.links), root_(root) {
    // The base's own href is no link: it sets where the page's links lead.
    fileUsed_.assign(site_.files.size(), false);
    dirUsed_.assign(site_.dirs.size(), false);
    reached_.assign(site_.files.size(), false);
    indexPage_.assign(site_.dirs.size(), -1);
    static constexpr std::array<const char*, 3> kIndex = {"index.html", "index.htm", "index.shtml"};
    for (auto name = kIndex.rbegin(); name != kIndex.rend(); ++name)
      for (size_t f = 0; f < site_.files.size(); ++f)
        if (site_.files[f].name == *name) indexPage_[site_.files[f].dir] = static_cast<int32_t>(f);
  }

  void Fill(SiteManifest& m) {
    std::vector<int32_t> queue = {0};
    reached_[0] = fileUsed_[0] = true;
    for (size_t next = 0; next < queue.size(); ++next) {
      const std::string page = PathOf(queue[next]);
      for (const ModernLink& link : links_[queue[next]]) Resolve(page, link, &queue, &m.broken);
    }
    for (size_t f = 0; f < site_.files.size(); ++f) {
      if (reached_[f] || !IsPageName(site_.files[f].name)) continue;
      const std::string page = PathOf(static_cast<int32_t>(f));
      for (const ModernLink& link : links_[f]) Resolve(page, link, nullptr, &m.orphanPageBroken);
    }
    for (int32_t f : queue) {
      if (site_.files[f].cls != FileClass::kPage) continue;
      m.pagePaths.push_back(PathOf(f));
      m.linkedPageBytes += static_cast<int64_t>(fs::file_size(m.pagePaths.back()));
    }
    for (size_t f = 1; f < site_.files.size(); ++f)
      if (!fileUsed_[f]) m.unusedFiles.push_back(PathOf(static_cast<int32_t>(f)));
    for (size_t d = 0; d < site_.dirs.size(); ++d)
      if (!dirUsed_[d]) m.unusedDirs.push_back(root_ + site_.dirs[d].path);
    m.externals = std::move(externals_);
  }

 private:
  std::string PathOf(int32_t file) const {
    const File& f = site_.files[file];
    return root_ + site_.dirs[f.dir].path + f.name;
  }

  void MarkDirs(int32_t dir) {
    for (; dir >= 0 && !dirUsed_[dir]; dir = site_.dirs[dir].parent) dirUsed_[dir] = true;
  }

  /// Marks a file found, and queues it when it is a page or a style sheet.
  void Use(int32_t file, std::vector<int32_t>* queue) {
    fileUsed_[file] = true;
    MarkDirs(site_.files[file].dir);
    const FileClass cls = site_.files[file].cls;
    if ((cls == FileClass::kPage || cls == FileClass::kStyle) && !reached_[file]) {
      reached_[file] = true;
      queue->push_back(file);
    }
  }

  /// One link of `page`; a null queue: the page is an orphan, and marks nothing.
  void Resolve(const std::string& page, const ModernLink& link, std::vector<int32_t>* queue,
               std::vector<BrokenLink>* broken) {
    const bool marks = queue != nullptr;
    switch (link.goal) {
      case Goal::kExternal:
        if (marks) externals_.push_back({page, link.value});
        return;
      case Goal::kFile:
        if (marks) Use(link.index, queue);
        return;
      case Goal::kDir:
        if (marks) MarkDirs(link.index);
        if (indexPage_[link.index] < 0) {
          broken->push_back({page, root_ + site_.dirs[link.index].path});
        } else if (marks) {
          Use(indexPage_[link.index], queue);
        }
        return;
      case Goal::kMissing: {
        const Missing& m = site_.missing[link.index];
        if (marks) MarkDirs(std::max(m.dir, 0));
        broken->push_back(
            {page, root_ + (m.dir < 0 ? kMissingDirName : site_.dirs[m.dir].path) + m.name});
        return;
      }
    }
  }

  const SitePlan& site_;
  const std::vector<std::vector<ModernLink>>& links_;
  std::string root_;
  std::vector<bool> fileUsed_, dirUsed_, reached_;
  std::vector<int32_t> indexPage_;  ///< by directory: the index page a server answers with
  std::vector<ExternalLinkAt> externals_;
};

void FillModernManifest(const ModernPlan& plan, SiteManifest& m) {
  m.markup = Markup::kModern;
  m.files = static_cast<int32_t>(plan.site.files.size());
  m.dirs = static_cast<int32_t>(plan.site.dirs.size());
  for (const Dir& dir : plan.site.dirs) m.depth = std::max(m.depth, dir.depth);
  ModernTruth(plan, m.root).Fill(m);
  m.pages = static_cast<int32_t>(m.pagePaths.size());
  m.orphanFiles = static_cast<int32_t>(m.unusedFiles.size());
  m.orphanDirs = static_cast<int32_t>(m.unusedDirs.size());
  m.brokenLinks = static_cast<int32_t>(m.broken.size());
  m.externalLinks = static_cast<int32_t>(m.externals.size());
}

}  // namespace

SiteOptions BenchmarkSiteOptions() {
  SiteOptions o;
  o.seed = 20240601;
  o.pages = 9000;
  o.files = 10000;
  o.dirs = 300;
  o.depth = 5;
  o.orphanFiles = 100;
  o.orphanDirs = 20;
  o.linksPerPage = 12;
  o.brokenFraction = 0.01;
  o.externalFraction = 0.01;
  o.crlfFraction = 0.5;
  o.minifiedFraction = 0.05;
  o.pageBytes = 6000;
  return o;
}

bool GenerateSite(const SiteOptions& options, const std::string& directory, SiteManifest* manifest,
                  std::string* error) {
  const bool modern = options.markup == Markup::kModern;
  if (std::string refusal = modern ? ModernRefusalOf(options) : RefusalOf(options);
      !refusal.empty()) {
    *error = refusal;
    return false;
  }
  if (!IsAbsentOrEmpty(directory)) {
    *error = directory + ": exists and is not an empty directory";
    return false;
  }
  SplitMix64 rng(options.seed);
  *manifest = SiteManifest{};
  manifest->root = AbsoluteDir(directory);
  manifest->rootPage = manifest->root + "index.html";
  if (modern) {
    const ModernPlan plan = ModernPlanner(options, rng).Plan();
    if (!ModernWriter(plan, manifest->root, options, rng).Write(error)) return false;
    FillModernManifest(plan, *manifest);
    return true;
  }
  const SitePlan plan = Planner(options, rng).Plan();
  SiteWriter writer(plan, manifest->root, options, rng);
  if (!writer.Write(error)) return false;
  FillManifest(plan, options, writer, *manifest);
  return true;
}

std::string FormatManifest(const SiteManifest& m) {
  std::string out = "root_page=" + m.rootPage + "\n";
  const std::pair<const char*, int64_t> counts[] = {
      {"pages", m.pages},
      {"files", m.files},
      {"dirs", m.dirs},
      {"depth", m.depth},
      {"orphan_files", m.orphanFiles},
      {"orphan_dirs", m.orphanDirs},
      {"broken_links", m.brokenLinks},
      {"external_links", m.externalLinks},
      {"queued_pages", m.queuedPages},
      {"linked_page_bytes", m.linkedPageBytes},
  };
  const bool modern = m.markup == Markup::kModern;
  for (const auto& [name, value] : counts)
    if (!modern || std::string_view(name) != "queued_pages")
      out += Numbered(std::string(name) + "=", value) + "\n";
  if (modern)
    out += Numbered("markup=modern\norphan_page_broken_links=",
                    static_cast<int64_t>(m.orphanPageBroken.size())) +
           "\n";
  return out;
}

}  // namespace vestrel
