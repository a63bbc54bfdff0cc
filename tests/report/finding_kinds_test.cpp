#include "report/finding_kinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "report/report_format.h"

namespace vestrel::report {
namespace {

// A template is filled in one pass: braces in a value are the page's bytes,
// never a placeholder, and an unknown name stays as written.
TEST(FindingKindsTest, FillReplacesEachPlaceholderOnceAndNothingInTheValues) {
  struct Case {
    std::string_view pattern;
    FindingValues values;
    std::string_view filled;
  };
  const Case cases[] = {
      {"'{link}': {target}", {.link = "{target}", .target = "t"}, "'{target}': t"},
      {"{link}{link}", {.link = "a"}, "aa"},
      {"{path} {unknown} {", {.path = "{reason}", .reason = "r"}, "{reason} {unknown} {"},
      {"no values", {}, "no values"},
  };
  for (const Case& c : cases) EXPECT_EQ(Fill(c.pattern, c.values), c.filled) << c.pattern;
}

// Every rule has what a code-scanning tool shows: a unique id, a level it
// knows, a description, a help text and a message.
TEST(FindingKindsTest, EveryRuleIsNamedLevelledAndExplained) {
  std::set<std::string_view> ids;
  for (const FindingKindText& rule : RuleKinds()) {
    SCOPED_TRACE(rule.id);
    EXPECT_TRUE(ids.insert(rule.id).second);
    EXPECT_TRUE(rule.level == "error" || rule.level == "warning" || rule.level == "note");
    EXPECT_FALSE(rule.name.empty());
    EXPECT_FALSE(rule.title.empty());
    EXPECT_FALSE(rule.description.empty());
    EXPECT_FALSE(rule.help.empty());
    EXPECT_FALSE(rule.message.empty());
    EXPECT_FALSE(rule.plain.empty());
    EXPECT_FALSE(rule.caseName.empty());
    EXPECT_EQ(&TextOf(rule.kind), &rule);
  }
}

// A link that writes a placeholder is shown as written in every writer.
TEST(FindingKindsTest, APlaceholderInALinkIsShownAsWritten) {
  ReportCollector collector("/site/index.html", CheckOptions{});
  collector.CheckStarted();
  collector.BrokenLink("/site/index.html", 0, 1, "/site/{reason}", "{target}");
  collector.CheckEnded();
  const ReportModel& model = collector.model();
  EXPECT_NE(WriteSarif(model).find("Broken link '{target}': {reason} does not exist."),
            std::string::npos);
  EXPECT_NE(WriteGithub(model).find("Broken link '{target}': {reason} does not exist"),
            std::string::npos);
  EXPECT_NE(WriteJunit(model).find("line 1:1: {target} -&gt; {reason} (/site/{reason})"),
            std::string::npos);
}

}  // namespace
}  // namespace vestrel::report
