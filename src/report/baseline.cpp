/*
 * Compares the findings of a run with those of an earlier JSON report by giving both the same kind
 * of key. ForEachFinding builds the keys of the model, and BaselineReader builds those of the
 * report from parser events and counts them in a Baseline. CompareWithBaseline uses up these
 * counts and stores the marks and the leftovers in the model; until it has run, NewFirst and
 * BaselineTextLines have nothing to sort or print. The two ways of building a key must agree byte
 * for byte, or an unchanged finding turns up as one new and one fixed.
 */
#include "report/baseline.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "report/report_format.h"
#include "report/text_escape.h"

namespace vestrel::report {

namespace {

// Taking off the site root lets two runs match when the same site lies in different directories.
// Escaping comes last, so that the key holds the same text as the JSON report.
std::string Rel(const ReportModel& model, std::string_view path) {
  return EscapeBytes(RelativeTo(path, model.siteRoot));
}

/// The kind of each list of findings in the JSON report.
struct ListKind {
  std::string_view name;
  FindingKind kind;
};
// The names are members of the report's top object and are compared exactly: a list under another
// name is passed over without an error. The four kinds that come from verdicts are absent, because
// they share one deeper list and Emit tells them apart.
constexpr ListKind kLists[] = {
    {"brokenLinks", FindingKind::kBrokenLink},
    {"fileUrlWarnings", FindingKind::kFileUrl},
    {"outsideLinks", FindingKind::kOutsideLink},
    {"badUrls", FindingKind::kBadUrl},
    {"unreadable", FindingKind::kUnreadable},
    {"unusedFiles", FindingKind::kUnusedFile},
    {"unusedDirectories", FindingKind::kUnusedDirectory},
    {"missingFragments", FindingKind::kMissingFragment},
    {"orphanBrokenLinks", FindingKind::kOrphanBrokenLink},
    {"sitemapMissing", FindingKind::kSitemapMissing},
    {"sitemapOrphans", FindingKind::kSitemapOrphan},
    {"baseOutsideSite", FindingKind::kBaseOutsideSite},
    {"baseMissingDirectory", FindingKind::kBaseMissingDirectory},
    {"letterCaseLinks", FindingKind::kLetterCase},
};

bool FromVerdicts(FindingKind kind) {
  return kind == FindingKind::kUnconfirmedExternalLink ||
         kind == FindingKind::kBlockedExternalLink || kind == FindingKind::kMovedLink ||
         kind == FindingKind::kHttpsAvailable;
}

}  // namespace

void ForEachFinding(const ReportModel& model,
                    const std::function<void(FindingKind, size_t, FindingKey)>& visit) {
  // With `resolved` false the key has an empty target, so page and link alone tell such findings
  // apart. The flag is part of the match: after a change of it, keys agree only if the report's
  // entries fill the target in the same way.
  const auto links = [&](FindingKind kind, const std::vector<LinkItem>& items, bool resolved) {
    for (size_t i = 0; i < items.size(); ++i) {
      const LinkItem& item = items[i];
      visit(kind, i,
            {kind, Rel(model, item.page), EscapeBytes(item.asWritten),
             resolved ? Rel(model, item.target) : std::string()});
    }
  };
  const auto paths = [&](FindingKind kind, const std::vector<std::string>& items) {
    for (size_t i = 0; i < items.size(); ++i) visit(kind, i, {kind, Rel(model, items[i]), {}, {}});
  };
  links(FindingKind::kBrokenLink, model.brokenLinks, true);
  links(FindingKind::kFileUrl, model.fileUrlWarnings, false);
  links(FindingKind::kOutsideLink, model.outsideLinks, true);
  links(FindingKind::kBadUrl, model.badUrls, false);
  for (size_t i = 0; i < model.unreadable.size(); ++i) {
    visit(FindingKind::kUnreadable, i,
          {FindingKind::kUnreadable, Rel(model, model.unreadable[i].path), {}, {}});
  }
  // As the reports list them: what lies beneath an unused directory is
  // the directory's finding, not one of its own.
  const UnusedListing unused = ListUnused(model);
  // The listing can leave files out, so its position i is no index into the model's list;
  // fileIndexes holds that one. If files 1 and 2 of four lie beneath an unused directory, the
  // listing has two files, with the indexes 0 and 3.
  for (size_t i = 0; i < unused.files.size(); ++i) {
    visit(FindingKind::kUnusedFile, unused.fileIndexes[i],
          {FindingKind::kUnusedFile, Rel(model, unused.files[i]), {}, {}});
  }
  for (const UnusedDirectoryItem& dir : unused.dirs) {
    visit(FindingKind::kUnusedDirectory, dir.index,
          {FindingKind::kUnusedDirectory, Rel(model, dir.path), {}, {}});
  }
  links(FindingKind::kMissingFragment, model.missingFragments, false);
  links(FindingKind::kOrphanBrokenLink, model.orphanBrokenLinks, true);
  links(FindingKind::kSitemapMissing, model.sitemapMissing, true);
  paths(FindingKind::kSitemapOrphan, model.sitemapOrphans);
  links(FindingKind::kBaseOutsideSite, model.baseOutside, false);
  links(FindingKind::kBaseMissingDirectory, model.baseMissing, true);
  links(FindingKind::kLetterCase, model.letterCaseLinks, true);
  for (size_t i = 0; i < model.verdicts.size(); ++i) {
    const ExternalItem& link = model.verdicts[i];
    // One verdict gives up to three findings, which share the index i but differ in kind; a
    // confirmed link with no new address and no https form gives none. Emit makes the same choices
    // from the report's members, so the two have to change together.
    const auto verdict = [&](FindingKind kind, std::string_view target) {
      visit(kind, i, {kind, Rel(model, link.page), EscapeBytes(link.url), EscapeBytes(target)});
    };
    if (!link.confirmed) verdict(VerdictKind(link), {});
    if (!link.movedTo.empty()) verdict(FindingKind::kMovedLink, link.movedTo);
    if (!link.httpsUrl.empty()) verdict(FindingKind::kHttpsAvailable, link.httpsUrl);
  }
}

bool LooksFor(const ReportModel& model, FindingKind kind) {
  switch (kind) {
    case FindingKind::kMissingFragment:
      return model.ChecksFragments();
    case FindingKind::kOrphanBrokenLink:
      return model.check.orphans;
    case FindingKind::kSitemapMissing:
      return !model.check.siteUrls.empty();
    case FindingKind::kSitemapOrphan:
      return !model.check.siteUrls.empty() && model.check.sitemapOrphans;
    case FindingKind::kUnusedFile:
    case FindingKind::kUnusedDirectory:
      return model.check.listUnused;
    case FindingKind::kUnconfirmedExternalLink:
    case FindingKind::kBlockedExternalLink:
    case FindingKind::kMovedLink:
      return model.verificationRan && !model.verificationStopped;
    case FindingKind::kHttpsAvailable:
      return model.verificationRan && !model.verificationStopped && model.httpsForms;
    // The remaining kinds depend on no option here. A new kind lands here too, so one that an
    // option can turn off needs its own case, or turning it off would list its old findings as
    // fixed.
    default:
      return true;
  }
}

/// Reads a JSON report as a stream of SAX events, keeping the keys of its
/// findings and nothing else, so that its memory grows with the findings.
class BaselineReader {
 public:
  using json = nlohmann::json;

  explicit BaselineReader(Baseline& baseline) : baseline_(baseline) {}

  // The parser calls these handlers in the order of the text and goes on while they return true.
  // The two places that return false, parse_error and Open, set error_ first, so that Verdict can
  // say why the parse ended.
  bool null() { return Value(); }
  bool boolean(bool value) {
    if (InEntry() && Sub() == std::vector<std::string_view>{"confirmed"}) entry_.confirmed = value;
    if (InEntry() && Sub() == std::vector<std::string_view>{"blocked"}) entry_.blocked = value;
    return Value();
  }
  bool number_integer(json::number_integer_t /*value*/) { return Value(); }
  bool number_unsigned(json::number_unsigned_t /*value*/) { return Value(); }
  bool number_float(json::number_float_t /*value*/, const json::string_t& /*text*/) {
    return Value();
  }
  bool binary(json::binary_t& /*value*/) { return Value(); }
  bool string(json::string_t& value) {
    if (frames_.size() == 1 && frames_[0].key == "schemaVersion") schemaVersion_ = value;
    if (frames_.size() == 2 && frames_[0].key == "tool" && frames_[1].key == "name")
      toolName_ = value;
    if (InEntry()) Take(std::move(value));
    return Value();
  }
  bool start_object(std::size_t /*size*/) { return Open(false); }
  bool key(json::string_t& name) {
    frames_.back().key = std::move(name);
    return true;
  }
  bool end_object() {
    // Emit has to come before Close, which clears entryDepth_. Objects nested in the entry end at
    // a greater depth and emit nothing.
    if (InEntry() && frames_.size() == entryDepth_) Emit();
    return Close();
  }
  bool start_array(std::size_t /*size*/) { return Open(true); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t position, const std::string& /*token*/,
                   const json::exception& /*error*/) {
    error_ = "not valid JSON (at byte " + std::to_string(position) + ")";
    return false;
  }

  /// After the parse: why the text is not a report, or "".
  std::string Verdict() const {
    // The parser's own error has to be asked first: a parse that stopped early may not have
    // reached the tool's name, and the next test would then give the wrong reason.
    if (!error_.empty()) return error_;
    if (!topIsObject_ || toolName_ != "vestrel-check") return "not a JSON report of vestrel-check";
    // The dot belongs to the test: "1.0" and "1.12" pass, while "10.0" and "2.0" do not.
    if (!schemaVersion_.starts_with("1."))
      return "a JSON report of schema version '" + schemaVersion_ +
             "', which this vestrel-check does not read";
    return {};
  }

 private:
  struct Frame {
    bool array = false;
    std::string key;  ///< of an object: the member under way
  };
  /// The values of the finding (or verdict) under way.
  struct Entry {
    FindingKind kind = FindingKind::kBrokenLink;
    bool verdict = false;
    std::string page{}, value{}, target{}, movedTo{}, httpsUrl{};
    bool confirmed = true;
    bool blocked = false;
  };

  bool Open(bool array) {
    if (frames_.empty()) topIsObject_ = !array;
    // The depth is tested before the push, so 16 levels may be open at once and the 17th ends the
    // parse. This bounds frames_ whatever the text holds.
    if (frames_.size() >= Baseline::kMaxDepth) {
      error_ = "nested deeper than a report of vestrel-check";
      return false;
    }
    frames_.push_back({array, {}});
    // The frame must be pushed by now, since StartEntry and Begin take the depth from
    // frames_.size(). An object inside an open entry starts no entry of its own.
    if (!array && entryDepth_ == 0) StartEntry();
    return true;
  }
  bool Close() {
    if (entryDepth_ != 0 && frames_.size() == entryDepth_) entryDepth_ = 0;
    frames_.pop_back();
    return true;
  }
  bool Value() { return true; }

  /// An object that is an element of a list of findings starts an entry: at
  /// depth 3 (report, list, element) or, for the verdicts, 4 (report,
  /// verification, links, element).
  void StartEntry() {
    const size_t depth = frames_.size();
    if (depth == 3 && !frames_[0].array && frames_[1].array) {
      for (const ListKind& list : kLists) {
        if (frames_[0].key == list.name) return Begin(list.kind, false);
      }
    }
    if (depth == 4 && frames_[0].key == "verification" && frames_[1].key == "links" &&
        frames_[2].array)
      Begin(FindingKind::kUnconfirmedExternalLink, true);
  }
  void Begin(FindingKind kind, bool verdict) {
    entry_ = Entry{.kind = kind, .verdict = verdict};
    entryDepth_ = frames_.size();
  }
  bool InEntry() const { return entryDepth_ != 0 && frames_.size() >= entryDepth_; }
  /// The member names from the entry down to the value under way.
  std::vector<std::string_view> Sub() const {
    std::vector<std::string_view> names;
    // entryDepth_ counts from 1, so subtracting 1 gives the index of the entry's own frame;
    // callers ask InEntry first, as 0 would wrap. For an entry at depth 3 and a string at
    // "relative" inside its "target", frames 2 and 3 give {"target", "relative"}. The views point
    // into frames_ and last only until it changes.
    for (size_t i = entryDepth_ - 1; i < frames_.size(); ++i) names.push_back(frames_[i].key);
    return names;
  }
  void Take(std::string value) {
    const std::vector<std::string_view> sub = Sub();
    const auto is = [&](std::initializer_list<std::string_view> names) {
      return std::equal(sub.begin(), sub.end(), names.begin(), names.end());
    };
    if (is({"page", "relative"}) || is({"path", "relative"}) || is({"relative"}))
      entry_.page = std::move(value);
    else if (is({"target", "relative"}))
      entry_.target = std::move(value);
    else if (is({"link"}) || is({"url"}))
      entry_.value = std::move(value);
    else if (is({"movedTo"}))
      entry_.movedTo = std::move(value);
    else if (is({"httpsUrl"}))
      entry_.httpsUrl = std::move(value);
  }
  void Emit() {
    // Page and value are copied, because one verdict may add three keys; each target is used once
    // and can be moved. A key not yet in the map starts at 0, so a repeated finding simply counts
    // up.
    const auto add = [&](FindingKind kind, std::string target) {
      ++baseline_.findings_[{kind, entry_.page, entry_.value, std::move(target)}];
    };
    if (!entry_.verdict) return add(entry_.kind, std::move(entry_.target));
    if (!entry_.confirmed)
      add(entry_.blocked ? FindingKind::kBlockedExternalLink
                         : FindingKind::kUnconfirmedExternalLink,
          {});
    if (!entry_.movedTo.empty()) add(FindingKind::kMovedLink, std::move(entry_.movedTo));
    if (!entry_.httpsUrl.empty()) add(FindingKind::kHttpsAvailable, std::move(entry_.httpsUrl));
  }

  Baseline& baseline_;
  std::vector<Frame> frames_;
  size_t entryDepth_ = 0;  ///< the depth of the entry's object; 0 outside one
  Entry entry_;
  bool topIsObject_ = false;
  std::string schemaVersion_;
  std::string toolName_;
  std::string error_;
};

namespace {

template <typename Input>
std::optional<Baseline> ReadBaseline(Input&& input, std::string& error) {
  Baseline baseline;
  BaselineReader reader(baseline);
  // The result of the parse can be ignored: a stopped parse has left its reason in error_, and a
  // text that parses may still be no report, which only Verdict tells. Findings gathered before a
  // failure go away with the local baseline.
  nlohmann::json::sax_parse(std::forward<Input>(input), &reader);
  error = reader.Verdict();
  if (!error.empty()) return std::nullopt;
  return baseline;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::optional<Baseline> Baseline::Parse(std::string_view text, std::string& error) {
  return ReadBaseline(text, error);
}

std::optional<Baseline> Baseline::Load(const std::string& path, std::string& error) {
  // Never blocks on a FIFO, and reads no device: only a regular file is a report.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::unique_ptr<std::FILE, FileCloser> file(fdopen(fd, "rb"));
  if (!file) {
    // The message is made before close, which may change errno. As fdopen failed, the descriptor
    // still has to be closed by hand; from here on, FileCloser closes it together with the stream.
    error = path + ": " + std::strerror(errno);
    close(fd);
    return std::nullopt;
  }
  struct stat status {};
  // Asking the open descriptor rather than the path makes sure that the file tested is the file
  // read, even if the path is replaced in between.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    error = path + ": not a regular file";
    return std::nullopt;
  }
  if (static_cast<uint64_t>(status.st_size) > kMaxFileSize) {
    error = path + ": too large for a JSON report of vestrel-check";
    return std::nullopt;
  }
  std::optional<Baseline> baseline = ReadBaseline(file.get(), error);
  if (!baseline) error = path + ": " + error;
  // To the parser a read error can look like the end of the text, so even a report that seems
  // whole needs this test. A failed parse keeps the message it already has.
  if (baseline && std::ferror(file.get())) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  return baseline;
}

void CompareWithBaseline(const Baseline& baseline, std::string file, ReportModel& model) {
  BaselineMarks marks;
  marks.file = std::move(file);
  // A copy that is used up, so that repeats are matched one for one. If the baseline has a key
  // twice and the run three times, the first two are known and the third is new; if the run has it
  // once, one is left over and becomes fixed.
  std::map<FindingKey, size_t> left = baseline.findings();
  ForEachFinding(model, [&](FindingKind kind, size_t index, const FindingKey& key) {
    std::vector<bool>& known = marks.known[kind];
    // Indexes may skip items that are no finding of their own, so the marks grow to the index
    // visited and the gaps stay false.
    if (known.size() <= index) known.resize(index + 1);
    const auto found = left.find(key);
    if (found != left.end() && found->second > 0) {
      --found->second;
      known[index] = true;
      ++marks.knownCount;
    } else {
      ++marks.newCount;
    }
  });
  // What a run cut short did not look at is not fixed.
  const bool pagesWhole = model.Completed();
  const bool externalWhole = std::none_of(
      model.tableFull.begin(), model.tableFull.end(),
      [](const TableFullNote& note) { return note.table == FullTable::kExternalLinks; });
  for (const auto& [key, count] : left) {
    if (!LooksFor(model, key.kind)) continue;
    // A finding from a verdict needs both to be whole: its link may have stood on a page that was
    // not read, or have found no room in the table of external links.
    if (!(FromVerdicts(key.kind) ? externalWhole && pagesWhole : pagesWhole)) continue;
    for (size_t i = 0; i < count; ++i)
      marks.fixed.push_back({key.kind, key.page, key.value, key.target});
  }
  model.baseline = std::move(marks);
}

size_t CountOf(const ReportModel& model, FindingKind kind, bool all) {
  size_t count = 0;
  ForEachFinding(model, [&](FindingKind found, size_t index, const FindingKey& /*key*/) {
    if (found == kind && Counts(model, kind, index, all)) ++count;
  });
  return count;
}

namespace {

/// `items` and the marks of `kinds` (the kinds whose findings index them)
/// reordered so that the items that `isNew` says are new come first.
template <typename Item>
void PutNewFirst(std::vector<Item>& items, std::initializer_list<FindingKind> kinds,
                 const std::function<bool(size_t)>& isNew, BaselineMarks& marks) {
  std::vector<size_t> order(items.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Only the indexes are partitioned here, while the items are still in place. If items 1 and 3 of
  // four are new, the order becomes 1, 3, 0, 2.
  std::stable_partition(order.begin(), order.end(), isNew);
  std::vector<Item> sorted;
  sorted.reserve(items.size());
  for (const size_t i : order) sorted.push_back(std::move(items[i]));
  items = std::move(sorted);
  for (const FindingKind kind : kinds) {
    std::vector<bool>& known = marks.known[kind];
    // The marks reach only as far as the highest index visited, so they may be shorter than the
    // list; the added ones count as not known.
    known.resize(order.size());
    std::vector<bool> moved(order.size());
    for (size_t i = 0; i < order.size(); ++i) moved[i] = known[order[i]];
    known = std::move(moved);
  }
}

}  // namespace

ReportModel NewFirst(const ReportModel& model) {
  ReportModel sorted = model;
  if (!sorted.baseline) return sorted;
  BaselineMarks& marks = *sorted.baseline;
  const auto list = [&](auto& items, FindingKind kind) {
    PutNewFirst(
        items, {kind}, [&](size_t i) { return !model.Known(kind, i); }, marks);
  };
  list(sorted.brokenLinks, FindingKind::kBrokenLink);
  list(sorted.fileUrlWarnings, FindingKind::kFileUrl);
  list(sorted.outsideLinks, FindingKind::kOutsideLink);
  list(sorted.badUrls, FindingKind::kBadUrl);
  list(sorted.unreadable, FindingKind::kUnreadable);
  list(sorted.unusedFiles, FindingKind::kUnusedFile);
  list(sorted.unusedDirs, FindingKind::kUnusedDirectory);
  list(sorted.missingFragments, FindingKind::kMissingFragment);
  list(sorted.orphanBrokenLinks, FindingKind::kOrphanBrokenLink);
  list(sorted.sitemapMissing, FindingKind::kSitemapMissing);
  list(sorted.sitemapOrphans, FindingKind::kSitemapOrphan);
  list(sorted.baseOutside, FindingKind::kBaseOutsideSite);
  list(sorted.baseMissing, FindingKind::kBaseMissingDirectory);
  list(sorted.letterCaseLinks, FindingKind::kLetterCase);
  // The four kinds index one list, so their marks have to move in a single call. A call for each
  // kind would reorder the verdicts again and leave the marks of the other kinds behind.
  PutNewFirst(
      sorted.verdicts,
      {FindingKind::kUnconfirmedExternalLink, FindingKind::kBlockedExternalLink,
       FindingKind::kMovedLink, FindingKind::kHttpsAvailable},
      [&](size_t i) {
        const ExternalItem& link = model.verdicts[i];
        return (!link.confirmed && !model.Known(VerdictKind(link), i)) ||
               (!link.movedTo.empty() && !model.Known(FindingKind::kMovedLink, i)) ||
               (!link.httpsUrl.empty() && !model.Known(FindingKind::kHttpsAvailable, i));
      },
      marks);
  return sorted;
}

FindingValues ValuesOf(const FixedFinding& fixed) {
  // The values are text already: the baseline's JSON escaped their bytes.
  switch (fixed.kind) {
    // For these kinds the key holds the path in its page member. A baseline keeps no reason, so a
    // dash fills that place in the message.
    case FindingKind::kUnreadable:
    case FindingKind::kUnusedFile:
    case FindingKind::kUnusedDirectory:
    case FindingKind::kSitemapOrphan:
      return {.path = fixed.page, .reason = "-"};
    case FindingKind::kUnconfirmedExternalLink:
    case FindingKind::kBlockedExternalLink:
      return {.url = fixed.value, .reason = "-"};
    case FindingKind::kMovedLink:
    case FindingKind::kHttpsAvailable:
      return {.url = fixed.value, .newUrl = fixed.target};
    default:
      return {.link = fixed.value, .target = fixed.target, .fullTarget = fixed.target};
  }
}

std::vector<std::string> BaselineTextLines(const ReportModel& model, texts::Language language) {
  std::vector<std::string> lines;
  if (!model.baseline) return lines;
  const BaselineMarks& marks = *model.baseline;
  const bool ja = language == texts::Language::kJapanese;
  const std::string counts = std::to_string(marks.newCount) + (ja ? " 件が新規、" : " new, ") +
                             std::to_string(marks.knownCount) + (ja ? " 件が既知、" : " known, ") +
                             std::to_string(marks.fixed.size()) + (ja ? " 件が解消" : " fixed");
  lines.push_back((ja ? "ベ－スライン " : "Baseline ") + marks.file + ": " + counts);
  const std::string text = WriteLines(model, language, false);
  // Splits the text at its newlines. "a\nb\n" gives "a" and "b" with no empty line after them,
  // because the loop ends once `from` reaches the size; a last line without a newline is still
  // taken.
  for (size_t from = 0; from < text.size();) {
    const size_t end = text.find('\n', from);
    lines.push_back(text.substr(from, end - from));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return lines;
}

}  // namespace vestrel::report
