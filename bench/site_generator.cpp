#include "bench/site_generator.h"

#include <algorithm>
#include <array>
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
enum class FileClass : uint8_t { kPage, kImage, kCgi, kDocument };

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
  if (o.files > kFileCapacity)
    return Numbered("more than ", kFileCapacity) + " files: the checker cannot take them";
  if (1 + o.dirs + o.orphanDirs > kDirCapacity)
    return Numbered("more than ", kDirCapacity) + " directories: the checker cannot take them";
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

/// Turns the plan into bytes and files.
class SiteWriter {
 public:
  SiteWriter(const SitePlan& plan, const std::string& root, const SiteOptions& options,
             SplitMix64& rng)
      : plan_(plan), root_(root), o_(options), rng_(rng) {}

  bool Write(std::string* error) {
    for (const Dir& dir : plan_.dirs) {
      std::error_code ec;
      fs::create_directories(root_ + dir.path, ec);
      if (ec) return Fail(error, root_ + dir.path, ec.message());
    }
    for (size_t i = 0; i < plan_.files.size(); ++i) {
      const File& file = plan_.files[i];
      const std::string bytes =
          file.cls == FileClass::kPage ? RenderPage(static_cast<int32_t>(i)) : RenderAsset(file);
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
  static bool Fail(std::string* error, const std::string& path, const std::string& why) {
    *error = path + ": " + why;
    return false;
  }

  static bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
  }

  std::string PathValue(int32_t fromDir, int32_t toDir, const std::string& name, PathForm form) {
    if (form == PathForm::kRootRelative) return "/" + plan_.dirs[toDir].path + name;
    const std::string relative = RelativeDir(plan_.dirs, fromDir, toDir) + name;
    return form == PathForm::kDotRelative ? "./" + relative : relative;
  }

  std::string LinkValue(int32_t fromDir, const Link& link) {
    if (link.target == Target::kExternal) return ExternalAddress(link.index);
    if (link.target == Target::kFile) {
      const File& file = plan_.files[link.index];
      return PathValue(fromDir, file.dir, file.name, link.form);
    }
    const Missing& m = plan_.missing[link.index];
    return m.dir < 0 ? PathValue(fromDir, 0, kMissingDirName + m.name, link.form)
                     : PathValue(fromDir, m.dir, m.name, link.form);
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

  /// Filler text with no tag the checker looks into and no "w" or "W": at
  /// each W the checker reads the rest of the line for a window.open call and
  /// passes over every tag on the way, which would hide links on one-line pages.
  std::string Paragraph() {
    static constexpr std::array<const char*, 24> kWords = {
        "lorem",  "ipsum",  "dolor",   "sit",    "amet",       "consectetur", "adipiscing", "elit",
        "sed",    "do",     "eiusmod", "tempor", "incididunt", "ut",          "labore",     "et",
        "サイト", "リンク", "ページ",  "確認",   "案内",       "更新",        "資料",       "画像"};
    std::string text = "<p>";
    for (int i = 0; i < 24; ++i) {
      if (i) text += ' ';
      text += kWords[static_cast<size_t>(rng_.Below(static_cast<int32_t>(kWords.size())))];
    }
    return text + "</p>";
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
      if (rng_.Chance(0.3)) text += Paragraph() + end;
    }
    for (const std::string& element : Ignored(index))
      if (index == 0 || rng_.Chance(0.1)) text += element + end;
    const std::string id = std::to_string(index);
    std::string out = "<!DOCTYPE html>" + end + "<html lang=\"ja\">" + end + "<head>" + end + head +
                      "<title>ページ " + id + "</title>" + end + "</head>" + end +
                      (body.empty() ? "<body>" + end : body) + "<h1>ページ " + id + "</h1>" + end +
                      text;
    while (out.size() < static_cast<size_t>(o_.pageBytes)) out += Paragraph() + end;
    return out + "</body>" + end + "</html>" + end;
  }

  std::string RenderAsset(const File& file) {
    std::string bytes = file.name + "\n";
    const int32_t size = 16 + rng_.Below(240);
    for (int32_t i = 0; i < size; ++i) bytes += static_cast<char>(rng_.Next() & 0xFF);
    return bytes;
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
  if (std::string refusal = RefusalOf(options); !refusal.empty()) {
    *error = refusal;
    return false;
  }
  if (!IsAbsentOrEmpty(directory)) {
    *error = directory + ": exists and is not an empty directory";
    return false;
  }
  SplitMix64 rng(options.seed);
  const SitePlan plan = Planner(options, rng).Plan();
  *manifest = SiteManifest{};
  manifest->root = AbsoluteDir(directory);
  manifest->rootPage = manifest->root + "index.html";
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
  for (const auto& [name, value] : counts) out += Numbered(std::string(name) + "=", value) + "\n";
  return out;
}

}  // namespace vestrel
