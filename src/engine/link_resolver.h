// Link resolution: turns each link of a page into a verdict. A local target
// the inventory holds is marked used (a page or style sheet is queued); a
// directory is good when it holds an index page, which is then marked and
// queued; a missing target is a broken link; an external link is recorded; a
// file URL is warned about and then checked as a path; a fragment waits for
// the fragment check. Resolution runs in queue order, writes the tables and
// hands its findings to a Findings sink; it formats nothing. The links of a
// page no link reached are only looked up: they mark and record nothing.
#pragma once

#include <cstdint>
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
#include "engine/page_verdicts.h"

namespace vestrel {

/// index.html, index.htm, index.shtml: the index pages a web server looks for.
const std::vector<std::string>& DefaultIndexFiles();

struct ResolveRules {
  ScanMode scan = ScanMode::kClassic;  ///< which linked files are queued to be read
  /// The names of a directory's index page, in the order tried.
  std::vector<std::string> indexFiles = DefaultIndexFiles();
  /// Where links with a fragment wait; none when fragments are not checked.
  FragmentCheck* fragments = nullptr;
  /// The links skipped and the pages never queued.
  Exclusions exclusions = {};
};

class LinkResolver {
 public:
  LinkResolver(CheckTables& tables, Findings& findings, ResolveRules rules = {})
      : tables_(tables), findings_(findings), rules_(std::move(rules)) {}

  /// The links that follow stand in the page at `page` (a full path).
  void StartPage(std::string_view page);

  /// Resolves every link of the current page, in order.
  void ResolveAll(const PageLinks& links);

  /// The broken links of the current page, which no link reached, appended to
  /// `broken`; nothing is marked, queued or recorded.
  void FindBrokenOfUnreachedPage(const PageLinks& links, std::vector<LinkFinding>& broken);

  /// Broken links found since the resolver was made, those of unreached pages aside.
  int32_t brokenLinks() const { return brokenLinks_; }

 private:
  /// Resolves a link whose value as written is asWritten_ already.
  void ResolvePath(std::string_view value, TextPosition where, LinkKind kind);
  /// A local link of the page ResolveAll works through: a path met before on
  /// the page takes its verdict again.
  void ResolveLocalOfPage(std::string_view path, TextPosition where);
  /// A broken link of the current page, shown as `shown`.
  void ReportBroken(TextPosition where, std::string_view shown);
  void ResolveWithFragment(const PageLinks& links, const Link& link);
  /// Tells the fragment check where the page's immediate redirect leads.
  void NoteRedirect(const PageLinks& links);
  void RecordExternal(std::string_view value, TextPosition where);
  void ResolveFileUrl(std::string_view path, TextPosition where);
  // The Locate functions give the full path of a link's target, in a buffer
  // that the next of them reuses.
  const std::string& Locate(std::string_view path);
  /// The local target of a link, percent escapes decoded, for a kLocal path.
  const std::string& LocateLocal(std::string_view path);
  /// The local target of a file URL (its path form, without a leading "./").
  const std::string& LocateFileUrl(std::string_view path);
  /// Marks a good target and queues what it leads to; returns that file (the
  /// index page for a directory), or null when the target is broken or excluded.
  const std::string* Check(const std::string& target, TextPosition where);
  const std::string* CheckDirectory(std::string_view dir, TextPosition where);
  /// When `path` names one of the site's files, under any name: marks it used
  /// and queues it if it is read, the first time in this run, and returns the
  /// name it was first used under (a file is read once, under that name).
  /// Otherwise marks its directories and returns null.
  const std::string* UseFile(const std::string& path);
  /// The name file entry `entry`, used this run, was first used under, in a
  /// buffer that the next call reuses.
  const std::string* FirstNameOf(int32_t entry);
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
  /// For a target under a directory link the walk left out (it leads outside
  /// the site): the file it leads to on disk (the index page for a
  /// directory), or null. Such files are neither marked nor queued.
  const std::string* FindOutside(const std::string& target);
  void QueueIfRead(const std::string& path);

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
  PageVerdicts pageVerdicts_;
  /// The file entries this resolver has marked and queued: a file linked
  /// again needs neither once more.
  std::vector<bool> usedThisRun_;
  /// The names files were first used under, where it is not their own.
  std::unordered_map<int32_t, std::string> firstNames_;
  int32_t brokenLinks_ = 0;
};

}  // namespace vestrel
