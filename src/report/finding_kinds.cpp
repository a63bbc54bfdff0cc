#include "report/finding_kinds.h"

#include <array>

namespace vestrel::report {

namespace {

// In the order of FindingKind.
constexpr std::array<FindingKindText, 11> kKinds = {{
    {.kind = FindingKind::kBrokenLink,
     .id = "broken-link",
     .name = "BrokenLink",
     .level = "error",
     .title = "Broken link",
     .description = "A local link whose target is missing.",
     .help = "The link points at a file or directory that is not in the site. Correct the link, "
             "or add the file it names.",
     .heading = "Broken links",
     .countName = "Broken links",
     .message = "Broken link '{link}': {target} does not exist",
     .messageJa = "リンク '{link}' の先 {target} がありません",
     .plain = "{link} -> {target} ({fullTarget}) does not exist",
     .plainTitle = "broken link {link}",
     .caseName = "{link} -> {target}"},
    {.kind = FindingKind::kMissingFragment,
     .id = "missing-fragment",
     .name = "MissingFragment",
     .level = "error",
     .title = "Missing fragment",
     .description = "A link whose fragment names no anchor of its target page.",
     .help = "The page the link points at exists, but no element of it has the id (or anchor "
             "name) after the '#'. Correct the fragment, or give the element that id.",
     .heading = "Missing fragments",
     .countName = "Missing fragments",
     .message = "The fragment of '{link}' names no anchor of its page",
     .messageJa = "リンク '{link}' のアンカ－がリンク先のページにありません",
     .plain = "the fragment of {link} names no anchor of its page",
     .plainTitle = "missing fragment {link}",
     .caseName = "{link} -> no such anchor"},
    {.kind = FindingKind::kOrphanBrokenLink,
     .id = "orphan-broken-link",
     .name = "OrphanBrokenLink",
     .level = "error",
     .title = "Broken link in an orphan page",
     .description = "A broken local link in a page that no link reaches.",
     .help = "A page of the site that no link from the root page reaches has a link whose target "
             "is missing. Correct the link, or remove the page if it is no longer used.",
     .heading = "Broken links in orphan pages",
     .countName = "Broken links in orphan pages",
     .message = "Broken link '{link}' in a page no link reaches: {target} does not exist",
     .messageJa = "どこからもリンクされていないページのリンク '{link}' の先 {target} がありません",
     .annotation = "Broken link '{link}': {target} does not exist (no link reaches this page)",
     .plain = "{link} -> {target} ({fullTarget}) does not exist; no link reaches this page",
     .plainTitle = "broken link {link}",
     .caseName = "{link} -> {target}"},
    {.kind = FindingKind::kFileUrl,
     .id = "file-url",
     .name = "FileUrl",
     .level = "warning",
     .title = "File URL",
     .description = "A link written as a local file URL.",
     .help = "A file: URL names a file on the machine that built the site, and breaks once the "
             "site is served. Write the link relative to the page instead.",
     .heading = "Links written as local file URLs",
     .countName = "File URL warnings",
     .message = "Link written as a local file URL: '{link}'",
     .messageJa = "ロ－カルのフアイル URL で書かれたリンク: '{link}'",
     .plain = "link written as a local file URL: {link}",
     .caseName = "{link}"},
    {.kind = FindingKind::kUnusedFile,
     .id = "unused-file",
     .name = "UnusedFile",
     .level = "note",
     .title = "Unused file",
     .description = "A file of the site that no link uses.",
     .help = "No page reached from the root page links to this file, so visitors cannot find "
             "it. Remove it if it is no longer needed, or link to it from a page that is "
             "reached.",
     .heading = "Unused files",
     .countName = "Unused files",
     .message = "No link uses {path}",
     .messageJa = "{path} はどのリンクにも使われていません",
     .plain = "unused file: {path}",
     .caseName = "unused file"},
    {.kind = FindingKind::kUnusedDirectory,
     .id = "unused-directory",
     .name = "UnusedDirectory",
     .level = "note",
     .title = "Unused directory",
     .description = "A directory of the site that no link uses.",
     .help = "No link uses this directory or anything in it. Remove it if it is no longer "
             "needed, or link to what it holds.",
     .heading = "Unused directories",
     .countName = "Unused directories",
     .message = "No link uses the directory {path}",
     .messageJa = "デイレクトリ－ {path} はどのリンクにも使われていません",
     .annotation = "No link uses {path}",
     .plain = "unused directory: {path}",
     .caseName = "unused directory"},
    {.kind = FindingKind::kUnconfirmedExternalLink,
     .id = "unconfirmed-external-link",
     .name = "UnconfirmedExternalLink",
     .level = "warning",
     .title = "Unconfirmed external link",
     .description = "An external link that no request confirmed.",
     .help = "The server of the link did not answer with a status that confirms it (the message "
             "says what happened). Correct the URL or remove the link; if the link works in a "
             "browser but the server refuses checks, leave it out with --exclude.",
     .heading = "Unconfirmed external links",
     .countName = "Unconfirmed external links",
     .message = "No request confirmed '{url}': {reason}",
     .messageJa = "'{url}' を確認できませんでした: {reason}",
     .plain = "unconfirmed: {url} ({reason})",
     .caseName = "{url}"},
    {.kind = FindingKind::kBlockedExternalLink,
     .id = "blocked-external-link",
     .name = "BlockedExternalLink",
     .level = "note",
     .title = "Blocked external link",
     .description = "An external link whose server answered with a wall against robots.",
     .help = "The server turned the check away as a robot (a Cloudflare challenge, LinkedIn's "
             "999, a 403 or 429 asking to wait too long), which says nothing of whether the link "
             "works. Check it in a browser; set accept for the host in [hosts] to confirm its "
             "answer, or --fail-on-blocked to fail the run on it.",
     .heading = "Blocked external links",
     .countName = "Blocked external links",
     .message = "A wall against robots answered '{url}': {reason}",
     .messageJa = "'{url}' はロボットを拒みました: {reason}",
     .plain = "blocked: {url} ({reason})",
     .caseName = "{url}"},
    {.kind = FindingKind::kUnreadable,
     .id = "unreadable",
     .name = "UnreadableEntry",
     .level = "warning",
     .title = "Unreadable",
     .description = "A page or directory that could not be read: its links were not checked.",
     .help = "The check could not read this page or list this directory (the message says "
             "why), so the links in it were not checked. Make it readable, or leave it out with "
             "--exclude-path.",
     .heading = "Could not be read",
     .countName = "Could not be read",
     .message = "Could not read {path}: {reason}",
     .messageJa = "{path} を読めませんでした: {reason}",
     .plain = "unreadable: {path}: {reason}",
     .caseName = "could not be read"},
    {.kind = FindingKind::kPageQueueFull,
     .id = "page-queue-full",
     .name = "PageQueueFull",
     .level = "warning",
     .title = "Table full",
     .description = "The page queue reached its limit.",
     .help = "Pages linked beyond the limit were neither read nor checked. Raise --max-pages.",
     .message = "The page queue is full: pages past {limit} were not recorded",
     .messageJa = "チェックするページが{limit}を超えました．これ以上のページはチェックしません",
     .annotation = "The page queue is full at {limit} entries",
     .plain = "page queue table full at {limit}"},
    {.kind = FindingKind::kExternalLinksFull,
     .id = "external-links-full",
     .name = "ExternalLinksFull",
     .level = "warning",
     .title = "Table full",
     .description = "The table of external links reached its limit.",
     .help = "External links found beyond the limit were neither listed nor verified; the "
             "local links were all checked.",
     .message = "The table of external links is full: links past {limit} were not recorded",
     .messageJa = "外部リンクが{limit}を超えました．これ以上の外部リンクは記録しません",
     .annotation = "The table of external links is full at {limit} entries",
     .plain = "external links table full at {limit}"},
}};

// The kinds before the notes of full tables are rules, in SARIF's order.
constexpr FindingKind kRuleOrder[] = {
    FindingKind::kBrokenLink,
    FindingKind::kMissingFragment,
    FindingKind::kOrphanBrokenLink,
    FindingKind::kFileUrl,
    FindingKind::kUnusedFile,
    FindingKind::kUnusedDirectory,
    FindingKind::kUnconfirmedExternalLink,
    FindingKind::kBlockedExternalLink,
    FindingKind::kUnreadable,
};

constexpr bool EveryKindWordedInBoth() {
  for (const FindingKindText& text : kKinds) {
    if (text.message.empty() || text.messageJa.empty()) return false;
  }
  return true;
}
static_assert(EveryKindWordedInBoth(), "every kind needs its message in English and in Japanese");

constexpr bool InEnumOrder() {
  for (size_t i = 0; i < kKinds.size(); ++i) {
    if (static_cast<size_t>(kKinds[i].kind) != i) return false;
  }
  for (size_t i = 0; i < std::size(kRuleOrder); ++i) {
    if (kRuleOrder[i] != kKinds[i].kind) return false;
  }
  return true;
}
static_assert(InEnumOrder(), "the table of kinds follows FindingKind, the rules first");

}  // namespace

const FindingKindText& TextOf(FindingKind kind) {
  return kKinds[static_cast<size_t>(kind)];
}

std::span<const FindingKindText> RuleKinds() {
  return std::span(kKinds).first(std::size(kRuleOrder));
}

FindingKind FullTableKind(bool pageQueue) {
  return pageQueue ? FindingKind::kPageQueueFull : FindingKind::kExternalLinksFull;
}

std::string_view LevelWord(std::string_view level, texts::Language language) {
  if (language != texts::Language::kJapanese) return level;
  // The words of GCC's Japanese messages.
  if (level == "error") return "エラー";
  if (level == "warning") return "警告";
  return "備考";
}

std::string_view MessageOf(const FindingKindText& text, texts::Language language) {
  return language == texts::Language::kJapanese ? text.messageJa : text.message;
}

std::string FullTableNote(FindingKind kind, int32_t limit) {
  return Fill(TextOf(kind).annotation, {.limit = std::to_string(limit)}) +
         "; what did not fit is not checked";
}

std::string Fill(std::string_view pattern, const FindingValues& values) {
  const std::pair<std::string_view, std::string_view> names[] = {
      {"{link}", values.link},  {"{target}", values.target}, {"{fullTarget}", values.fullTarget},
      {"{path}", values.path},  {"{url}", values.url},       {"{reason}", values.reason},
      {"{limit}", values.limit}};
  std::string out;
  while (!pattern.empty()) {
    const size_t open = pattern.find('{');
    out += pattern.substr(0, open);
    if (open == std::string_view::npos) break;
    pattern.remove_prefix(open);
    bool named = false;
    for (const auto& [name, value] : names) {
      if (pattern.starts_with(name)) {
        out += value;
        pattern.remove_prefix(name.size());
        named = true;
        break;
      }
    }
    if (!named) {
      out += '{';
      pattern.remove_prefix(1);
    }
  }
  return out;
}

int64_t ShownLine(int32_t line) {
  return static_cast<int64_t>(line) + 1;
}

std::string ShownLineText(int32_t line) {
  return std::to_string(ShownLine(line));
}

std::string LineColumnText(int32_t line, int32_t column) {
  return ShownLineText(line) + ":" + std::to_string(column);
}

}  // namespace vestrel::report
