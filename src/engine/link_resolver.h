// Link resolution: turns each link of a page into a verdict. A local target
// the inventory holds is marked used (a page is queued); a directory is good
// when it holds an index page, which is then marked and queued; a missing
// target is a broken link; an external link is recorded; a file URL is warned about and
// then checked as a path. Resolution runs in queue order, writes the tables
// and hands its findings to a Findings sink; it formats nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/check_tables.h"
#include "engine/findings.h"
#include "engine/link_value.h"

namespace vestrel {

/// index.html, index.htm, index.shtml: the index pages a web server looks for.
const std::vector<std::string>& DefaultIndexFiles();

class LinkResolver {
 public:
  /// `indexFiles` are the names of a directory's index page, in the order tried.
  LinkResolver(CheckTables& tables, Findings& findings,
               const std::vector<std::string>& indexFiles = DefaultIndexFiles())
      : tables_(tables), findings_(findings), indexFiles_(indexFiles) {}

  /// The links that follow stand in the page at `page` (a full path).
  void StartPage(std::string_view page);

  /// Resolves one link of the current page: `value` as written, its line and
  /// the kind PageLinks gave it (a kFileUrl value holds the file URL marker).
  void Resolve(std::string_view value, int32_t line, LinkKind kind);

  /// Resolves every link of the current page, in order.
  void ResolveAll(const PageLinks& links);

  /// Broken links found since the resolver was made.
  int32_t brokenLinks() const { return brokenLinks_; }

 private:
  struct Target {
    std::string path;
    std::string ext;
  };

  void RecordExternal(std::string_view value, int32_t line);
  void ResolveFileUrl(std::string_view path, int32_t line);
  Target Locate(std::string_view path) const;
  void Check(const Target& target, int32_t line);
  void CheckDirectory(const std::string& dir, int32_t line);

  CheckTables& tables_;
  Findings& findings_;
  const std::vector<std::string>& indexFiles_;
  std::string page_;
  std::string pageDir_;  ///< the page's directory, ending with "/"
  std::string dirPath_;  ///< a target path with a final "/", to look up as a directory
  int32_t brokenLinks_ = 0;
};

}  // namespace vestrel
