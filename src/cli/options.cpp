#include "cli/options.h"

#include <array>
#include <string_view>
#include <utility>

namespace vestrel::cli {

namespace {

/// An option without a value that sets one switch of CliOptions.
struct FlagOption {
  std::string_view name;
  bool CliOptions::*field;
  bool value;
};

constexpr std::array kFlagOptions{
    FlagOption{"--no-unused", &CliOptions::listUnused, false},
    FlagOption{"--fragments", &CliOptions::fragments, true},
    FlagOption{"--orphans", &CliOptions::orphans, true},
    FlagOption{"--external", &CliOptions::listExternal, true},
    FlagOption{"--verify", &CliOptions::verify, true},
    FlagOption{"--list-external", &CliOptions::listAllExternal, true},
    FlagOption{"--list-unconfirmed", &CliOptions::listUnconfirmed, true},
};

bool ParseColor(std::string_view text, ColorWhen& color) {
  if (text == "auto")
    color = ColorWhen::kAuto;
  else if (text == "always")
    color = ColorWhen::kAlways;
  else if (text == "never")
    color = ColorWhen::kNever;
  else
    return false;
  return true;
}

bool ApplyFlag(std::string_view arg, CliOptions& options) {
  for (const FlagOption& flag : kFlagOptions) {
    if (arg != flag.name) continue;
    options.*flag.field = flag.value;
    return true;
  }
  return false;
}

/// Walks the arguments; "--opt VALUE" and "--opt=VALUE" both give a value.
class Parser {
 public:
  explicit Parser(const std::vector<std::string>& args) : args_(args) {}

  ParseResult Run() {
    bool optionsEnded = false;
    for (next_ = 0; next_ < args_.size() && result_.error.empty();) {
      const std::string& arg = args_[next_++];
      if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
        AddRootPage(arg);
      } else if (arg == "--") {
        optionsEnded = true;
      } else if (!ParseOption(arg)) {
        break;  // --help or --version: nothing else matters
      }
    }
    if (result_.error.empty() && NeedsRootPage() && result_.options.rootPage.empty())
      result_.error = "missing ROOT_PAGE";
    if (result_.error.empty() && NeedsRootPage() && result_.options.fragments &&
        result_.options.scan == ScanMode::kClassic)
      result_.error =
          "--fragments needs --scan full: the classic reading ignores every link with a fragment";
    return result_;
  }

 private:
  bool NeedsRootPage() const { return !result_.options.showHelp && !result_.options.showVersion; }

  void AddRootPage(const std::string& arg) {
    if (!result_.options.rootPage.empty()) {
      result_.error = "more than one ROOT_PAGE: " + arg;
      return;
    }
    if (arg.empty()) {
      result_.error = "empty ROOT_PAGE";
      return;
    }
    result_.options.rootPage = arg;
  }

  /// Applies one option; false when parsing should stop at once.
  bool ParseOption(const std::string& arg) {
    CliOptions& options = result_.options;
    if (arg == "-h" || arg == "--help") {
      options.showHelp = true;
      return false;
    }
    if (arg == "--version") {
      options.showVersion = true;
      return false;
    }
    if (ApplyFlag(arg, options)) return true;
    std::string value;
    if (TakeValue(arg, "--root-dir", value)) {
      if (result_.error.empty()) SetRootDir(value);
    } else if (TakeValue(arg, "--scan", value)) {
      if (result_.error.empty()) SetScan(value);
    } else if (TakeValue(arg, "--color", value)) {
      if (result_.error.empty()) SetColor(value);
    } else if (TakeValue(arg, "--index-files", value)) {
      if (result_.error.empty()) SetIndexFiles(value);
    } else {
      result_.error = "unknown option " + arg;
    }
    return true;
  }

  void SetRootDir(const std::string& value) {
    if (value.empty())
      result_.error = "--root-dir needs a directory";
    else
      result_.options.rootDir = value;
  }

  /// A comma-separated list of file names; a name holds no "/".
  void SetIndexFiles(const std::string& value) {
    std::vector<std::string> names;
    for (size_t start = 0;;) {
      const size_t comma = value.find(',', start);
      names.push_back(value.substr(start, comma == std::string::npos ? comma : comma - start));
      const std::string& name = names.back();
      if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        result_.error = "--index-files takes file names separated by commas, not '" + value + "'";
        return;
      }
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    result_.options.indexFiles = std::move(names);
  }

  void SetScan(const std::string& value) {
    if (value == "full")
      result_.options.scan = ScanMode::kFull;
    else if (value == "classic")
      result_.options.scan = ScanMode::kClassic;
    else
      result_.error = "--scan must be full or classic, not '" + value + "'";
  }

  void SetColor(const std::string& value) {
    if (!ParseColor(value, result_.options.color))
      result_.error = "--color must be auto, always or never, not '" + value + "'";
  }

  /// True when `arg` is the option `name`; its value is then in `value`
  /// (or an error is set when the value is missing).
  bool TakeValue(const std::string& arg, std::string_view name, std::string& value) {
    if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 &&
        arg[name.size()] == '=') {
      value = arg.substr(name.size() + 1);
      return true;
    }
    if (arg != name) return false;
    if (next_ < args_.size()) {
      value = args_[next_++];
      return true;
    }
    result_.error = std::string(name) + " needs a value";
    return true;
  }

  const std::vector<std::string>& args_;
  size_t next_ = 0;
  ParseResult result_;
};

}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args) {
  return Parser(args).Run();
}

std::string UsageText() {
  return R"(Usage: vestrel-check [options] ROOT_PAGE

Checks the web site on disk whose root page is ROOT_PAGE (a file ending in
.html, .htm or .shtml, in any letter case). It takes the inventory of every
file and directory under the root page's directory, scans the root page and
every local page reachable from it, reports each local link whose target is
missing (page, 0-based line, resolved path), then lists the files and
directories that no link uses.

Options:
  --scan MODE        how pages are read: full (the default) reads them by HTML's
                     rules: attributes in any order, character references,
                     comments and script text hold no links, <base href>,
                     link/script/srcset/source/poster/object/... and CSS url()
                     and @import (style sheets a page links are read too);
                     pages are .html .htm .shtml .xhtml in any letter case.
                     classic reads hand-written pages as the desktop program
                     does by default: A, IMG and FRAME by their first
                     attribute, lower-case page extensions only, a link with a
                     fragment ignored
  --fragments        (full) check that page.html#name finds id="name" or
                     <a name="name"> in its page; missing ones get a section
  --orphans          also scan the pages no link reached and report their broken
                     links in a section of their own; they mark nothing used
  --no-unused        do not list unused files and directories
  --external         list the external (http, https, ftp) links found
  --verify           after the check, request every external link (up to five
                     times each) and report it as 確認 (confirmed) or, in red,
                     不明 (unconfirmed)
  --list-external    after the check (and --verify), list every external link
  --list-unconfirmed after the check (and --verify), list the external links
                     that no verification confirmed
  --root-dir DIR     the site root that root-relative links such as /img/a.gif
                     resolve against (default: the root page's directory)
  --index-files LIST the index pages a link to a directory leads to, tried in
                     order (default: index.html,index.htm,index.shtml); a
                     directory without one is a broken link, shown ending in "/"
  --color WHEN       colour the report's red lines: auto (the default: when
                     stdout is a terminal and NO_COLOR is not set), always, never
  -h, --help         show this help and exit
      --version      show the version and exit

The report goes to stdout, one line per report line. Messages, the closing
"終了しました" included, go to stderr as "caption: text". When stderr is a
terminal, a progress line is shown there during the check and the
verification. Ctrl-C during the verification stops it after cancelling the
request under way.

Exit status:
  0  the check ran and found no broken local link
  1  the check ran and found at least one broken local link (with --orphans,
     in an orphan page too) or missing fragment (with --fragments), or
     --verify left at least one external link unconfirmed
  2  the check could not run as asked: usage error, no such file, not an HTML
     page, or the inventory's file (10000) or directory (1000) limit reached
  130  Ctrl-C stopped the verification
)";
}

std::string VersionText() {
  return "vestrel-check " VESTREL_VERSION "\n";
}

}  // namespace vestrel::cli
