/*
 * Holds the wording of each kind of finding in one constant table and turns its patterns into
 * text. A caller gets a row from TextOf, takes a pattern from it, through MessageOf where the
 * language matters, and gives it to Fill with the values of one finding. The place of a row is the
 * number of its kind, and the rules stand before the two notes of full tables; both are checked
 * while compiling, because TextOf and RuleKinds rely on them without a test at run time. The other
 * helpers word levels, suggestions, limits and positions.
 */
#include "report/finding_kinds.h"

#include <array>

#include "report/text_escape.h"

namespace vestrel::report {

namespace {

// In the order of FindingKind.
constexpr std::array<FindingKindText, 20> kKinds = {{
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
     .message = "No link uses the directory {path}, nor any of the files beneath it ({count})",
     .messageJa =
         "デイレクトリ－ {path} とその下の {count} 個のフアイルはどのリンクにも使われていません",
     .annotation = "No link uses {path}, nor any of the files beneath it ({count})",
     .plain = "unused directory: {path} (files beneath: {count})",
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
    {.kind = FindingKind::kMovedLink,
     .id = "moved",
     .name = "MovedLink",
     .level = "warning",
     .title = "Moved permanently",
     .description = "An external link that answers only through permanent redirects.",
     .help = "The server says the link has moved for good (301 or 308) and names its new "
             "address. Write the new address in the page: the redirect may go away, and every "
             "visit pays for it.",
     .heading = "Moved external links",
     .countName = "Moved external links",
     .message = "'{url}' has moved permanently to '{newUrl}'",
     .messageJa = "'{url}' は '{newUrl}' に移転しました",
     .plain = "moved: {url} -> {newUrl}",
     .plainTitle = "moved {url}",
     .caseName = "{url}"},
    {.kind = FindingKind::kHttpsAvailable,
     .id = "https-available",
     .name = "HttpsAvailable",
     .level = "note",
     .title = "https available",
     .description = "An http:// link whose https:// form answers too.",
     .help = "A request for the https:// form of the link was confirmed. Link to it: the visit "
             "is then encrypted, and needs no redirect to it.",
     .heading = "Links that could use https",
     .countName = "Links that could use https",
     .message = "'{url}' answers as '{newUrl}' too",
     .messageJa = "'{url}' は '{newUrl}' でも確認できました",
     .plain = "https available: {url} -> {newUrl}",
     .plainTitle = "https available {url}",
     .caseName = "{url}"},
    {.kind = FindingKind::kOutsideLink,
     .id = "outside",
     .name = "OutsideLink",
     .level = "warning",
     .title = "Link outside the site",
     .description = "A local link to a file outside the site, which is there on disk.",
     .help = "The link leaves the site's directory (with '..' or a root-relative path) for a "
             "file that exists on this machine but is not part of the site, so it is not "
             "checked and may be missing where the site is served. Copy the file into the site, "
             "or check with --root-dir / when the pages are meant to be read as installed.",
     .heading = "Links to files outside the site",
     .countName = "Links outside the site",
     .message = "Link '{link}' leads outside the site, to {fullTarget}",
     .messageJa = "リンク '{link}' の先 {fullTarget} はサイトの外です",
     .plain = "{link} -> {fullTarget} lies outside the site",
     .plainTitle = "link outside the site {link}",
     .caseName = "{link} -> {fullTarget}"},
    {.kind = FindingKind::kBadUrl,
     .id = "bad-url",
     .name = "BadUrl",
     .level = "warning",
     .title = "Malformed URL",
     .description = "A link with a scheme no browser knows, or a web address without its '//'.",
     .help = "The link starts like a URL, but its scheme is misspelt or unknown ('ttps:', "
             "'htp:'), or a web address lacks the '//' after its scheme ('http:www.example.org'), "
             "which a browser reads otherwise than meant. Correct the link.",
     .heading = "Malformed URLs",
     .countName = "Malformed URLs",
     .message = "Malformed URL '{link}'",
     .messageJa = "書き方の誤った URL '{link}'",
     .plain = "malformed URL: {link}",
     .caseName = "{link}"},
    {.kind = FindingKind::kSitemapMissing,
     .id = "sitemap-missing",
     .name = "SitemapMissing",
     .level = "error",
     .title = "Sitemap entry missing",
     .description = "A URL of the site that a sitemap lists, whose target the site lacks.",
     .help = "The sitemap (or robots.txt) lists a URL under the site's URL, and the site has "
             "no file there: search engines will find a missing page. Regenerate the sitemap, "
             "or add the page it lists.",
     .heading = "Missing sitemap entries",
     .countName = "Missing sitemap entries",
     .message = "The sitemap lists '{link}': {target} does not exist",
     .messageJa = "サイトマップの '{link}' の先 {target} がありません",
     .plain = "{link} -> {target} ({fullTarget}) does not exist",
     .plainTitle = "missing sitemap entry {link}",
     .caseName = "{link} -> {target}"},
    {.kind = FindingKind::kSitemapOrphan,
     .id = "sitemap-orphan",
     .name = "SitemapOrphan",
     .level = "note",
     .title = "Page not in a sitemap",
     .description = "A page of the site that no sitemap lists.",
     .help = "No sitemap of the site lists this page, so search engines learn of it only "
             "through links. Add it to the sitemap, or leave it out with --exclude-path.",
     .heading = "Pages no sitemap lists",
     .countName = "Pages no sitemap lists",
     .message = "No sitemap lists {path}",
     .messageJa = "{path} はどのサイトマップにもありません",
     .plain = "not in a sitemap: {path}",
     .caseName = "not in a sitemap"},
    {.kind = FindingKind::kBaseOutsideSite,
     .id = "base-outside-site",
     .name = "BaseOutsideSite",
     .level = "note",
     .title = "Base outside the site",
     .description = "A page whose <base href> leads outside the site.",
     .help = "The page's relative links resolve against its base, which is another host or "
             "lies outside the site, so they were not checked in the site. Remove the base, or "
             "give the site's own URL with --site-url.",
     .heading = "Bases outside the site",
     .countName = "Bases outside the site",
     .message = "The base '{link}' leads outside the site",
     .messageJa = "ベ－ス '{link}' はサイトの外を指しています",
     .plain = "base {link} leads outside the site",
     .caseName = "{link}"},
    {.kind = FindingKind::kBaseMissingDirectory,
     .id = "base-missing-directory",
     .name = "BaseMissingDirectory",
     .level = "note",
     .title = "Base names a missing directory",
     .description = "A page whose <base href> names a directory the site lacks.",
     .help = "A base is not fetched, so this is no broken link; but the page's relative links "
             "resolve under a directory that does not exist. Correct the base.",
     .heading = "Bases naming missing directories",
     .countName = "Bases naming missing directories",
     .message = "The base '{link}' names {target}, which does not exist",
     .messageJa = "ベ－ス '{link}' のデイレクトリ－ {target} がありません",
     .plain = "base {link} names {target} ({fullTarget}), which does not exist",
     .caseName = "{link} -> {target}"},
    {.kind = FindingKind::kLetterCase,
     .id = "case",
     .name = "LetterCase",
     .level = "warning",
     .title = "Link in another letter case",
     .description = "A local link that names a file of the site only in another letter case.",
     .help = "The file exists with its name in another letter case. A host whose file system "
             "ignores case (Windows, macOS) serves it; most others answer 404. Write the name as "
             "the file has it.",
     .heading = "Links in another letter case",
     .countName = "Links in another letter case",
     .message = "Link '{link}' names {target} in another letter case",
     .messageJa = "リンク '{link}' は {target} を大文字・小文字の違う名前で指しています",
     .plain = "{link} names {target} ({fullTarget}) in another letter case",
     .plainTitle = "link in another letter case {link}",
     .caseName = "{link} -> {target}"},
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
    FindingKind::kMovedLink,
    FindingKind::kHttpsAvailable,
    FindingKind::kOutsideLink,
    FindingKind::kBadUrl,
    FindingKind::kSitemapMissing,
    FindingKind::kSitemapOrphan,
    FindingKind::kBaseOutsideSite,
    FindingKind::kBaseMissingDirectory,
    FindingKind::kLetterCase,
};

// Only the two messages are required of a row. Other patterns may be left out, and many are:
// several rows have no annotation or plainTitle, and the notes of full tables have no heading,
// countName or caseName. Code that uses one of those has to allow for a row that does not set it.
constexpr bool EveryKindWordedInBoth() {
  for (const FindingKindText& text : kKinds) {
    // One missing language is enough to stop the build, since MessageOf returns the pattern of the
    // language asked for and does not fall back on the other.
    if (text.message.empty() || text.messageJa.empty()) return false;
  }
  return true;
}
static_assert(EveryKindWordedInBoth(), "every kind needs its message in English and in Japanese");

// A new kind needs its enumerator and its row at the same position, and the size of kKinds raised
// to match. If it is a rule, it also goes into kRuleOrder at that position, ahead of the notes of
// full tables. A row put elsewhere would give a finding the words of another kind, which nothing
// at run time would notice.
constexpr bool InEnumOrder() {
  for (size_t i = 0; i < kKinds.size(); ++i) {
    // The third row, for example, is that of kOrphanBrokenLink and has index 2, so that enumerator
    // must have the value 2.
    if (static_cast<size_t>(kKinds[i].kind) != i) return false;
  }
  for (size_t i = 0; i < std::size(kRuleOrder); ++i) {
    // Makes the rules the first rows of the table, in the same order. There are 18 of them against
    // 20 rows, which leaves the two notes of full tables at the end.
    if (kRuleOrder[i] != kKinds[i].kind) return false;
  }
  return true;
}
static_assert(InEnumOrder(), "the table of kinds follows FindingKind, the rules first");

}  // namespace

// The reference points into constant data that lasts as long as the program, so callers may keep
// it, or views of its fields.
const FindingKindText& TextOf(FindingKind kind) {
  // The kind is used as an index with no bounds test, so it has to be an enumerator that has a
  // row. A number read from elsewhere and cast to FindingKind must be checked before it comes
  // here.
  return kKinds[static_cast<size_t>(kind)];
}

// Gives the rows of the rules without copying them. Because of the order checked above, the
// position of a row in the span equals the value of its kind, so a report that refers to rules by
// number can use that value as the index. The span points at constant data and stays valid.
std::span<const FindingKindText> RuleKinds() {
  return std::span(kKinds).first(std::size(kRuleOrder));
}

// Gives the kind of the note for a table that has reached its limit: the page queue when true, the
// external links when false. These are the two kinds that RuleKinds leaves out and that
// FullTableNote is meant for.
FindingKind FullTableKind(bool pageQueue) {
  return pageQueue ? FindingKind::kPageQueueFull : FindingKind::kExternalLinksFull;
}

// Takes a level as the table writes it: "error", "warning" or "note". The words are for people;
// the table's own level stays the same in both languages, so code that compares levels should use
// that one and not this result.
std::string_view LevelWord(std::string_view level, texts::Language language) {
  // Returns the caller's own view, not a copy, so the characters behind `level` must live as long
  // as the result is used. Those of the table do.
  if (language != texts::Language::kJapanese) return level;
  // The words of GCC's Japanese messages.
  if (level == "error") return "エラー";
  if (level == "warning") return "警告";
  // Whatever is neither an error nor a warning ends here, "note" among them. A new level in the
  // table would get this word too until it has a line of its own above.
  return "備考";
}

// The result is still a pattern with its places in braces, to be given to Fill. Every language but
// Japanese gets the English one, and neither can be empty, as the check of the table sees to that.
std::string_view MessageOf(const FindingKindText& text, texts::Language language) {
  return language == texts::Language::kJapanese ? text.messageJa : text.message;
}

// Without a suggestion the result is an empty string, so a caller can append it without a test of
// its own.
std::string SuggestionNoteOf(const std::optional<Suggestion>& suggestion,
                             texts::Language language) {
  if (!suggestion) return {};
  // The suggested value is escaped as the values in finding keys are, before it goes into the
  // sentence; the reason is passed on as it stands.
  return texts::SuggestionNote(EscapeBytes(suggestion->value), suggestion->reason, language);
}

// Expects one of the kinds that FullTableKind returns, since their rows have an annotation with a
// place for the limit. For kExternalLinksFull and 500 it gives "The table of external links is
// full at 500 entries; what did not fit is not checked". It takes no language: the note is in
// English.
std::string FullTableNote(FindingKind kind, int32_t limit) {
  return Fill(TextOf(kind).annotation, {.limit = std::to_string(limit)}) +
         "; what did not fit is not checked";
}

// Replaces the places named in `pattern` in one pass from left to right. Inserted values go
// straight to the output and are not searched again, so a link that itself contains braces cannot
// pull in another value: with the link "a{url}.html" and the target "b.html", "{link} -> {target}"
// becomes "a{url}.html -> b.html". An empty value makes its place vanish. Nothing is escaped here,
// so values have to arrive in the form the report needs.
std::string Fill(std::string_view pattern, const FindingValues& values) {
  // Each name includes its closing brace, so no name is the beginning of another and their order
  // does not matter. A new field of FindingValues can be used in a pattern only once it is listed
  // here; until then its name is printed as written.
  const std::pair<std::string_view, std::string_view> names[] = {
      {"{link}", values.link},   {"{target}", values.target}, {"{fullTarget}", values.fullTarget},
      {"{path}", values.path},   {"{url}", values.url},       {"{reason}", values.reason},
      {"{limit}", values.limit}, {"{newUrl}", values.newUrl}, {"{count}", values.count}};
  std::string out;
  while (!pattern.empty()) {
    const size_t open = pattern.find('{');
    // When no brace is left, `open` is npos and this copies the whole rest, after which the loop
    // can stop.
    out += pattern.substr(0, open);
    if (open == std::string_view::npos) break;
    // From here on the pattern begins with the brace itself, which the names are compared with.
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
      // An unknown name is kept as text. Only its brace is taken off, so each round shortens the
      // pattern and the loop ends; the rest is copied in the next round, and "{x}" comes out
      // unchanged.
      out += '{';
      pattern.remove_prefix(1);
    }
  }
  return out;
}

// Lines are counted from 0 inside the program and from 1 where people read them, so 0 is shown as
// 1. Call this once, at the point of output, as a second call would shift the line again.
int64_t ShownLine(int32_t line) {
  // Widening before adding keeps the largest int32_t from overflowing: 2147483647 becomes
  // 2147483648.
  return static_cast<int64_t>(line) + 1;
}

std::string ShownLineText(int32_t line) {
  return std::to_string(ShownLine(line));
}

std::string LineColumnText(int32_t line, int32_t column) {
  return ShownLineText(line) + ":" + std::to_string(column);
}

}  // namespace vestrel::report
