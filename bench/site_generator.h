// Deterministic synthetic sites for the benchmarks, the generator's own tests
// and soak tests: pages in nested directories that link each other and their
// assets with every link form the checker recognises, with broken links,
// external links, orphan files and directories, LF, CRLF and one-line pages.
// Two markups: the classic one of hand-written sites, and the modern one that
// writes every link form of the full reading. The same options and seed give
// the same bytes on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vestrel {

/// How the generated pages are written.
enum class Markup : uint8_t {
  /// Hand-written pages as the classic reading takes them. The default; its
  /// bytes for given options and seed never change.
  kClassic,
  /// Today's pages for the full reading: attributes in any order, case and
  /// quoting, character references, links hidden in comments and raw text,
  /// directory links, style sheets with url() and @import, srcset, media and
  /// embedded content, <base href>, SSI includes, fragments and queries, page
  /// names in any letter case. Every fragment names an anchor of its target.
  /// Some files, pages and orphans are a fixed set of its own, taken out of
  /// the counts asked for, in four directories of its own (guide/, bare/,
  /// style/, media/) on top of those asked for.
  kModern,
};

struct SiteOptions {
  uint64_t seed = 1;
  int32_t pages = 100;             ///< linked pages, index.html included
  int32_t files = 150;             ///< every file: linked pages, linked assets and orphans
  int32_t dirs = 10;               ///< subdirectories that hold linked files
  int32_t depth = 3;               ///< deepest directory level (the root is level 0)
  int32_t orphanFiles = 5;         ///< files that no link refers to
  int32_t orphanDirs = 2;          ///< directories that no link leads into
  int32_t linksPerPage = 10;       ///< random links per page, beyond those that reach every file
  double brokenFraction = 0.02;    ///< share of the random links whose target is missing
  double externalFraction = 0.01;  ///< share of the random links to http, https and ftp
  double crlfFraction = 0.5;       ///< share of pages with CR LF line ends
  double minifiedFraction = 0.0;   ///< share of pages written as one line
  int32_t pageBytes = 4096;        ///< rough size of each page; filler text makes it up
  Markup markup = Markup::kClassic;
};

/// The site of the whole-site benchmarks: 9,000 pages among 10,000 files.
SiteOptions BenchmarkSiteOptions();

/// A broken local link as the check reports it.
struct BrokenLink {
  std::string page;    ///< full path of the page that holds the link
  std::string target;  ///< full path the link resolves to
};

/// An external link as the check records it.
struct ExternalLinkAt {
  std::string page;  ///< full path of the page that holds the link
  std::string url;   ///< the link as written
};

/// What a check of the generated site must find: a classic check of a classic
/// site, a full check (orphan pages included) of a modern one. Links on orphan
/// pages mark nothing; only a full check with orphans reports their broken ones.
struct SiteManifest {
  std::string root;      ///< the site's directory, absolute, ending with "/"
  std::string rootPage;  ///< root + "index.html"
  Markup markup = Markup::kClassic;
  int32_t pages = 0;                   ///< linked pages, each reachable from the root page
  int32_t files = 0;                   ///< every file written
  int32_t dirs = 0;                    ///< every directory, the root included
  int32_t depth = 0;                   ///< deepest directory level reached
  int32_t orphanFiles = 0;             ///< the files the unused listing shows (the root page aside)
  int32_t orphanDirs = 0;              ///< the directories the unused listing shows
  int32_t brokenLinks = 0;             ///< broken-link lines of one check run
  int32_t externalLinks = 0;           ///< external links recorded by one check run
  int32_t queuedPages = 0;             ///< classic: the linked pages and the missing pages linked
  int64_t linkedPageBytes = 0;         ///< total size of the linked pages
  std::vector<std::string> pagePaths;  ///< full paths of the linked pages
  std::vector<BrokenLink> broken;      ///< every broken link, in no particular order
  // Filled for the modern markup only, each in no particular order:
  std::vector<BrokenLink> orphanPageBroken;  ///< the broken links of the pages no link reaches
  std::vector<std::string> unusedFiles;      ///< full paths the unused listing shows
  std::vector<std::string> unusedDirs;       ///< full paths ending with "/"
  std::vector<ExternalLinkAt> externals;     ///< every external link recorded
};

/// Writes the site into `directory`, which must be absent or empty, and fills
/// `manifest`. Returns false with `error` set when the options ask for more
/// than the checker's tables hold or for a tree that cannot be built, or when
/// writing fails; nothing is written when the options are refused.
bool GenerateSite(const SiteOptions& options, const std::string& directory, SiteManifest* manifest,
                  std::string* error);

/// The manifest's counts as "name=value" lines; a modern site's say so
/// ("markup=modern"), count the orphan pages' broken links and leave out the
/// queue, whose size only the classic reading fixes.
std::string FormatManifest(const SiteManifest& manifest);

}  // namespace vestrel
