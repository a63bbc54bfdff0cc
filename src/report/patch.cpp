/*
 * Turns link rewrites into one git-style unified diff. WritePatch groups them by page in
 * first-seen order; for each page PagePatch reads the bytes, checks that each old value stands at
 * its place, splices the accepted ones into a copy and has Hunks cut the diff from both texts.
 * Hunks pairs old and new lines by index, which holds because a rewrite with a line end in it is
 * refused. A rewrite that cannot be applied adds a line to `skipped` and does not stop the others.
 */
#include "report/patch.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "report/finding_kinds.h"

namespace vestrel::report {
namespace {

/// Lines of context around each change, as diff gives by default.
constexpr size_t kContext = 3;

// A rewrite whose old value was found in the page, with its byte offset there. The pointer borrows
// from the span given to WritePatch.
struct Placed {
  size_t offset;
  const Rewrite* rewrite;
};

/// A name as the diff's header lines give it: C-quoted, as git does, when it
/// holds a byte the bare form cannot.
std::string HeaderName(std::string_view prefix, std::string_view name) {
  const bool plain = std::none_of(name.begin(), name.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F || c == '"' || c == '\\';
  });
  if (plain) return std::string(prefix).append(name);
  std::string quoted = "\"";
  quoted.append(prefix);
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted.append("\\").push_back(c);
    } else if (b < 0x20 || b == 0x7F) {
      char octal[5];
      // Three octal digits, so a tab becomes \011; with the backslash and the terminating null
      // that fills the five bytes exactly.
      std::snprintf(octal, sizeof octal, "\\%03o", b);
      quoted.append(octal);
    } else {
      quoted.push_back(c);
    }
  }
  return quoted.append("\"");
}

/// The offsets at which each line of `text` starts; a final line without
/// its line end counts.
std::vector<size_t> LineStarts(std::string_view text) {
  std::vector<size_t> starts = {0};
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') starts.push_back(i + 1);
  // "a\nb\n" gives 0, 2 and 4, and 4 is dropped because no line follows it. Empty text keeps its
  // single 0, so LineOf has a line to return.
  if (starts.back() == text.size() && starts.size() > 1) starts.pop_back();
  return starts;
}

std::string_view LineOf(std::string_view text, const std::vector<size_t>& starts, size_t i) {
  const size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
  return text.substr(starts[i], end - starts[i]);
}

void AppendLine(std::string& out, char mark, std::string_view line) {
  out += mark;
  out.append(line);
  if (!line.ends_with('\n')) out.append("\n\\ No newline at end of file\n");
}

std::string Where(const Rewrite& rewrite) {
  return rewrite.page + ":" + LineColumnText(rewrite.line, rewrite.column);
}

/// The hunks that turn `before` into `after`, which have the same lines
/// (a rewrite holds no line end) and differ on `changed` lines, ascending.
std::string Hunks(std::string_view before, std::string_view after,
                  const std::vector<size_t>& changed) {
  const std::vector<size_t> oldStarts = LineStarts(before);
  const std::vector<size_t> newStarts = LineStarts(after);
  const size_t lines = oldStarts.size();
  std::string out;
  for (size_t first = 0; first < changed.size();) {
    size_t last = first;
    while (last + 1 < changed.size() && changed[last + 1] - changed[last] <= 2 * kContext + 1)
      ++last;
    const size_t from = changed[first] >= kContext ? changed[first] - kContext : 0;
    const size_t to = std::min(lines, changed[last] + kContext + 1);
    const std::string range = std::to_string(from + 1) + "," + std::to_string(to - from);
    out += "@@ -" + range + " +" + range + " @@\n";
    size_t next = first;
    for (size_t i = from; i < to; ++i) {
      if (next <= last && changed[next] == i) {
        AppendLine(out, '-', LineOf(before, oldStarts, i));
        AppendLine(out, '+', LineOf(after, newStarts, i));
        ++next;
      } else {
        AppendLine(out, ' ', LineOf(before, oldStarts, i));
      }
    }
    first = last + 1;
  }
  return out;
}

/// The diff of one page, or nothing when none of its rewrites applies.
std::string PagePatch(const std::string& page, const std::vector<const Rewrite*>& rewrites,
                      std::string_view name, std::vector<std::string>& skipped, PageReader read) {
  std::string before;
  if (!read(page, before)) {
    for (const Rewrite* rewrite : rewrites) skipped.push_back(Where(*rewrite) + ": cannot read");
    return {};
  }
  const std::vector<size_t> starts = LineStarts(before);
  std::vector<Placed> placed;
  for (const Rewrite* rewrite : rewrites) {
    const std::string& old = rewrite->oldValue;
    const bool oneLine = old.find_first_of("\r\n") == std::string::npos &&
                         rewrite->newValue.find_first_of("\r\n") == std::string::npos;
    const auto line = static_cast<size_t>(rewrite->line);
    const size_t offset = line < starts.size() && rewrite->column >= 1
                              ? starts[line] + static_cast<size_t>(rewrite->column) - 1
                              : before.size() + 1;
    // The offset must be tested before compare, which throws when its position lies beyond the end
    // of the string.
    if (!oneLine || offset > before.size() || before.compare(offset, old.size(), old) != 0) {
      skipped.push_back(Where(*rewrite) + ": the link does not stand there as written");
      continue;
    }
    placed.push_back({offset, rewrite});
  }
  // Stable, so of two rewrites of the same bytes the one given first is kept and the later one is
  // reported as an overlap.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.offset < b.offset; });
  std::string after;
  std::vector<size_t> changed;
  size_t copied = 0;
  for (const Placed& p : placed) {
    if (p.offset < copied) {
      skipped.push_back(Where(*p.rewrite) + ": overlaps another rewrite");
      continue;
    }
    after.append(before, copied, p.offset - copied).append(p.rewrite->newValue);
    copied = p.offset + p.rewrite->oldValue.size();
    const size_t line = static_cast<size_t>(p.rewrite->line);
    // Two rewrites on one line must give one entry: Hunks steps past a line once, and a repeated
    // number would keep it from marking the changes after it.
    if (changed.empty() || changed.back() != line) changed.push_back(line);
  }
  after.append(before, copied);
  if (after == before) return {};
  return "diff --git " + HeaderName("a/", name) + " " + HeaderName("b/", name) + "\n--- " +
         HeaderName("a/", name) + "\n+++ " + HeaderName("b/", name) + "\n" +
         Hunks(before, after, changed);
}

}  // namespace

bool ReadWholePage(const std::string& path, std::string& bytes) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
  if (!file) return false;
  bytes.clear();
  char buffer[65536];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, got);
  // fread returns 0 both at the end and on an error; after an error `bytes` holds just what was
  // read before it.
  return std::ferror(file.get()) == 0;
}

std::string WritePatch(std::span<const Rewrite> rewrites, std::string_view siteRoot,
                       std::vector<std::string>& skipped, PageReader read) {
  std::vector<std::string> order;
  std::map<std::string, std::vector<const Rewrite*>> byPage;
  for (const Rewrite& rewrite : rewrites) {
    if (rewrite.oldValue == rewrite.newValue) continue;
    // An empty root is refused explicitly, since every path starts with the empty string.
    if (!rewrite.page.starts_with(siteRoot) || siteRoot.empty()) {
      skipped.push_back(Where(rewrite) + ": the page lies outside the site root");
      continue;
    }
    std::vector<const Rewrite*>& page = byPage[rewrite.page];
    // The map sorts pages by name, so `order` records each page when its list is still empty,
    // which is at its first rewrite.
    if (page.empty()) order.push_back(rewrite.page);
    page.push_back(&rewrite);
  }
  std::string patch;
  for (const std::string& page : order)
    patch += PagePatch(page, byPage[page], std::string_view(page).substr(siteRoot.size()), skipped,
                       read);
  return patch;
}

}  // namespace vestrel::report
