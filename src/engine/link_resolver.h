// Link resolution: turns each link of a page into a verdict. A local target
// the inventory holds is marked used (a page or style sheet is queued); a
// directory is good when it holds an index page, which is then marked and
// queued; a missing target is a broken link; an external link is recorded; a
// file URL is warned about and then checked as a path; a fragment waits for
// the fragment check. Resolution runs in queue order, writes the tables and
// hands its findings to a Findings sink; it formats nothing. The links of a
// page no link reached are only looked up: they mark and record nothing. The
// part that only reads, a page's targets and their inventory entries, may run
// ahead on the thread that read the page (LocateAhead).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/check_tables.h"
#include "engine/exclusions.h"
#include "engine/extract/link_value.h"
#include "engine/extract/reading.h"
#include "engine/findings.h"
#include "engine/fragment_check.h"
#include "engine/letter_case.h"
#include "engine/located_links.h"
#include "engine/page_verdicts.h"
#include "engine/script_loads.h"
#include "engine/site_urls.h"
#include "engine/suggestions.h"

namespace vestrel {

/// index.html, index.htm, index.shtml: the index pages a web server looks for.
const std::vector<std::string>& DefaultIndexFiles();

/// The file entry at `path`, under any name, and whether `path` is its own.
InventoryMatch MatchInventoryFile(const Inventory& inventory, std::string_view path);
/// MatchInventoryFile, for a caller that has the path's HashText already.
InventoryMatch MatchInventoryFile(const Inventory& inventory, std::string_view path, size_t hash);

struct ResolveRules {
  ScanMode scan = ScanMode::kClassic;  ///< which linked files are queued to be read
  /// The names of a directory's index page, in the order tried.
  std::vector<std::string> indexFiles = DefaultIndexFiles();
  /// Where links with a fragment wait; none when fragments are not checked.
  FragmentCheck* fragments = nullptr;
  /// The links skipped and the pages never queued.
  Exclusions exclusions = {};
  /// The URLs the site is served under: links to them are local.
  SiteUrls siteUrls = {};
  /// A missing "path" is good when "path.html" exists, as hosts serve it.
  bool cleanUrls = false;
  /// Full reading: the scripts a used page loads are queued, to be read for
  /// the files they name (ResolveScriptNames).
  bool scriptRefs = false;
  /// Where broken links look for their likely fix; none when they do not.
  LinkSuggestions* suggestions = nullptr;
  /// A link that names a file only in another letter case reaches it, as on
  /// a host whose file system ignores case.
  bool ignoreCase = false;
};

class LinkResolver {
 public:
  LinkResolver(CheckTables& tables, Findings& findings, ResolveRules rules = {})
      : tables_(tables),
        findings_(findings),
        rules_(std::move(rules)),
        letterCase_(tables.inventory) {}

  /// The links that follow stand in the page at `page` (a full path).
  void StartPage(std::string_view page);

  /// Resolves every link of the current page, in order; `located`, when
  /// given, holds their targets as LocateAhead found them.
  void ResolveAll(const PageLinks& links, const LocatedLinks* located = nullptr);

  /// Locates the local links of the page at `page` (a full path) ahead of
  /// their resolution. It reads only the inventory's paths, the site's roots
  /// and the rules, which do not change during a check, and writes only
  /// `located`: reading threads run it while the resolver works.
  void LocateAhead(std::string_view page, const PageLinks& links, LocatedLinks& located) const;

  /// The broken links of the current page, which no link reached, appended to
  /// `broken`; nothing is marked, queued or recorded.
  void FindBrokenOfUnreachedPage(const PageLinks& links, std::vector<LinkFinding>& broken);

  /// True when the queued file at `path` is a script read for the files it
  /// names, rather than a page.
  bool ReadsForNames(std::string_view path) const {
    return rules_.scriptRefs && IsScriptPath(path, rules_.scan);
  }

  /// The literals of the current script (StartPage named it) that name one of
  /// the site's files, relative to the directory of the page that loaded it
  /// or else to its own, and the names its generator's index builds: each
  /// file is marked used and, when it is read, queued. A name of no file is
  /// no finding.
  void ResolveScriptNames(const PageLinks& names);

  /// Broken links found since the resolver was made, those of unreached pages aside.
  int32_t brokenLinks() const { return brokenLinks_; }
  /// Links to files outside the site told since the resolver was made.
  int32_t outsideLinks() const { return outsideLinks_; }

  /// Resolves a URL that the sitemap (or robots.txt) at the current page
  /// lists, as a link: a missing target is a missing sitemap entry, not a
  /// broken link. Returns the file it leads to, or null when it is missing,
  /// excluded, or not under a site URL (which is not judged).
  const std::string* ResolveSitemapEntry(std::string_view url, TextPosition where);
  /// Missing sitemap entries found so far.
  int32_t sitemapMissing() const { return sitemapMissing_; }

 private:
  /// Resolves a link whose value as written is asWritten_ already.
  void ResolvePath(std::string_view value, TextPosition where, LinkKind kind);
  /// A local link of the page ResolveAll works through: a path met before on
  /// the page takes its verdict again.
  void ResolveLocalOfPage(std::string_view path, TextPosition where,
                          const std::optional<LocatedTarget>& ahead);
  /// A broken link of the current page, shown as `shown`.
  void ReportBroken(TextPosition where, std::string_view shown);
  /// A link of the current page to `target`, outside the site, there on disk.
  void ReportOutside(TextPosition where, std::string_view target);
  /// A link whose scheme no browser takes as written; a web address that
  /// lacks its "//" is recorded as a browser reads it.
  void ReportBadUrl(std::string_view value, TextPosition where);
  /// Tells the likely fix of the broken link just reported, if there is one.
  void SuggestFix(std::string_view shown);
  void ResolveWithFragment(const PageLinks& links, const Link& link,
                           const std::optional<LocatedTarget>& ahead);
  /// Tells the fragment check where the page's immediate redirect leads.
  void NoteRedirect(const PageLinks& links);
  void RecordExternal(std::string_view value, TextPosition where);
  /// An external link: checked on disk when it names a place under a site
  /// URL, else recorded.
  void ResolveExternal(std::string_view value, TextPosition where);
  /// A link to `rest` under a site URL (what follows its path); returns the
  /// file it leads to, or null.
  const std::string* ResolveInSite(std::string_view rest, TextPosition where);
  /// The page's <base href>: a base that leads outside the site or to a
  /// missing directory is told as a notice; it is never a link.
  void CheckBase(const PageLinks& links);
  void ResolveFileUrl(std::string_view path, TextPosition where);
  // The Locate functions give the full path of a link's target, in a buffer
  // that the next of them reuses.
  const std::string& Locate(std::string_view path);
  /// The local target of a link, percent escapes decoded, for a kLocal path.
  const std::string& LocateLocal(std::string_view path);
  /// LocateLocal, or the target located `ahead` when it was.
  const std::string& LocateLocal(std::string_view path, const std::optional<LocatedTarget>& ahead);
  /// The local target of a file URL (its path form, without a leading "./").
  const std::string& LocateFileUrl(std::string_view path);
  /// The local target of the file part of a link under a site URL, relative
  /// to the site root.
  const std::string& LocateInSite(std::string_view path);
  /// Marks a good target and queues what it leads to; returns that file (the
  /// index page for a directory), or null when the target is broken or excluded.
  /// `match` is what the inventory holds at the target, when known already.
  const std::string* Check(const std::string& target, TextPosition where,
                           std::optional<InventoryMatch> match = std::nullopt);
  const std::string* CheckDirectory(std::string_view dir, TextPosition where);
  /// With clean URLs, the page a host serves for the missing `target`, if the
  /// inventory holds it: used as UseFile uses it, or only looked up.
  const std::string* UseCleanUrl(const std::string& target);
  const std::string* LookupCleanUrl(const std::string& target);
  /// With ignoreCase, the one file `target` names in another letter case
  /// (for a directory, its index page): used and told as such, or only
  /// looked up; null when there is none.
  const std::string* UseOtherCase(const std::string& target, TextPosition where);
  const std::string* LookupOtherCase(const std::string& target);
  /// The entry of the file `target` names in another letter case, or -1.
  int32_t OtherCaseEntry(const std::string& target);
  /// When `path` names one of the site's files, under any name: marks it used
  /// and queues it if it is read, the first time in this run, and returns the
  /// name it was first used under (a file is read once, under that name).
  /// Otherwise marks its directories and returns null. `match` is what the
  /// inventory holds at `path`, when known already.
  const std::string* UseFile(const std::string& path,
                             std::optional<InventoryMatch> match = std::nullopt);
  /// True when the file `match` names, under its own name, was used this run
  /// under that name first: a link to it has nothing more to mark.
  bool UsedUnderOwnName(const InventoryMatch& match) const;
  /// The name file entry `entry`, used this run, was first used under, in a
  /// buffer that the next call reuses; `ownName`, when given, is the entry's
  /// own name.
  const std::string* FirstNameOf(int32_t entry, const std::string* ownName = nullptr);
  /// For `path` when it names one of the site's files: the name it was first
  /// used under this run, or `path` while it is unused; else null.
  const std::string* LookupFile(const std::string& path);
  /// Looks the target up without marking; returns the file it leads to (the
  /// index page for a directory), or null when it is broken.
  const std::string* Lookup(const std::string& target);
  /// Looks the target up without marking; returns how a broken one is shown,
  /// or nothing when it is good.
  std::optional<std::string> BrokenShownAs(const std::string& target);
  /// `path` with a final "/" when the inventory holds it as a directory.
  std::optional<std::string_view> AsDirectory(const std::string& path);
  /// Whether `target` lies outside the site root (above it, or under another
  /// root-relative base).
  bool OutsideSite(const std::string& target) const;
  /// Whether `target` lies under a directory link the walk left out (it leads
  /// outside the site).
  bool LeftOutOfWalk(const std::string& target) const;
  /// For a target outside the site, or under a directory link the walk left
  /// out: the file it leads to on disk (the index page for a directory), or
  /// null. Such files are neither marked nor queued.
  const std::string* FindOutside(const std::string& target);
  void QueueIfRead(const std::string& path);
  /// Queues the page at `path`, another name of a file (entry `entry`) that
  /// it is read under too when its directory is another than the preferred
  /// name's; once per name.
  void QueueOtherName(int32_t entry, const std::string& path);
  /// Sets preferredDir_ for the page StartPage names.
  void NoteOtherName();
  /// In a reading under another name: whether the link leads where it does
  /// from the preferred name, so that its findings are the preferred
  /// reading's and are not told again.
  bool LeadsAlikeFromPreferredName(const PageLinks& links, const Link& link);
  /// Where a local or file URL link of the page leads, one value for every
  /// name of its target: the preferred name of the file (the path, outside
  /// the site), empty when the target is excluded, nothing when broken.
  std::optional<std::string> PlaceOf(const PageLinks& links, const Link& link);
  /// Queues the script at `path`, one of the site's files, to be read for
  /// names, remembering the page that loads it and its generator's index.
  void QueueScript(const std::string& path);
  /// Uses the file `path` names, tried from each of `dirs` in turn, when one
  /// of the site's files is there; `index` is the file's index if a script.
  void UseScriptName(std::string_view path, std::initializer_list<std::string_view> dirs,
                     ScriptIndex index);
  /// Uses the files of the script's directory that its index loads by
  /// computed names, once per directory and index.
  void UseSiblingsOf(ScriptIndex index);

  /// A script queued to be read: the directory of the page that loaded it
  /// and the index it belongs to.
  struct ScriptLoad {
    std::string loaderDir;
    ScriptIndex index = ScriptIndex::kPlain;
  };

  CheckTables& tables_;
  Findings& findings_;
  ResolveRules rules_;
  std::string page_;
  std::string pageDir_;         ///< the page's directory, ending with "/"
  std::string dirPath_;         ///< a target path with a final "/", to look up as a directory
  std::string indexPath_;       ///< the index page a directory link led to
  std::string target_;          ///< the target the last Locate gave
  std::string firstName_;       ///< the name the last FirstNameOf gave
  std::string_view asWritten_;  ///< the value of the link being resolved, as in its page
  std::string lastBroken_;      ///< how the last broken target was shown
  std::string cleanPath_;       ///< the page a clean URL was looked for as
  bool inSitemap_ = false;      ///< the links resolved are a sitemap's entries
  PageVerdicts pageVerdicts_;
  /// The file entries this resolver has marked and queued: a file linked
  /// again needs neither once more.
  std::vector<bool> usedThisRun_;
  /// The names files were first used under, where it is not their own.
  std::unordered_map<int32_t, std::string> firstNames_;
  std::unordered_map<std::string, ScriptLoad> scriptLoads_;
  std::string loaderDir_;  ///< the directory of the page that loads what is queued now
  ScriptIndex nextIndex_ = ScriptIndex::kPlain;  ///< the index of a script queued now
  /// The directories, with their index, whose index files are used already.
  std::vector<std::pair<std::string, ScriptIndex>> siblingsUsed_;
  int32_t brokenLinks_ = 0;
  int32_t outsideLinks_ = 0;
  bool outsideTold_ = false;  ///< the last Check told of a target outside the site
  bool caseTold_ = false;     ///< the last Check told of a target in another letter case
  LetterCaseIndex letterCase_;
  std::string otherCase_;      ///< the file that a link in another letter case names
  std::string preferredName_;  ///< the name a file with several is read under
  /// When the page is read under another name than its preferred one, in
  /// another directory: the preferred name's directory; else empty.
  std::string preferredDir_;
  /// The findings of the link being resolved are the preferred reading's:
  /// it marks and queues, and tells nothing.
  bool repeatsPreferred_ = false;
  int32_t sitemapMissing_ = 0;
};

}  // namespace vestrel
