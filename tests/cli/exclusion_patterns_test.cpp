// The patterns of --exclude and --exclude-path: what a glob names, regular
// expressions searched for in bytes that need not be UTF-8, the errors that
// name a pattern, and the patterns as options and config keys.
#include "cli/exclusion_patterns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/config_file.h"
#include "cli/options.h"

namespace vestrel::cli {
namespace {

using Patterns = std::vector<std::string>;

struct GlobCase {
  const char* glob;
  const char* path;  // relative to the site root; a directory's ends with "/"
  bool excluded;
};

TEST(ExclusionPatternsTest, GlobsNameWhatIsUnderThemAndStayWithinNames) {
  const GlobCase cases[] = {
      {"_sources/**", "_sources/", true},
      {"_sources/**", "_sources/a/b.txt", true},
      {"_sources/**", "x/_sources/a.txt", false},
      {"_sources/**", "_sources", false},  // a file of that name is not under it
      {"_sources/", "_sources/index.rst.txt", true},
      {"_sources", "_sources", true},
      {"_sources", "_sources/a.txt", true},         // what is under a named directory
      {"_sources", "docs/_sources/a.txt", true},    // no "/": at any depth
      {"/_sources", "docs/_sources/a.txt", false},  // a leading "/" anchors it
      {"*.map", "app.js.map", true},
      {"*.map", "js/deep/app.js.map", true},
      {"*.map", "app.map.js", false},
      {"js/*.map", "js/a.map", true},
      {"js/*.map", "js/sub/a.map", false},  // "*" stays within a name
      {"js/**/*.map", "js/a.map", true},
      {"js/**/*.map", "js/sub/deep/a.map", true},
      {"docs/?.html", "docs/a.html", true},
      {"docs/?.html", "docs/ab.html", false},
      {"img/[ab]*.png", "img/a1.png", true},
      {"img/[!ab]*.png", "img/a1.png", false},
      {"img/[!ab]*.png", "img/c1.png", true},
      {"[]]x", "]x", true},
      {"a\\*b", "a*b", true},
      {"a\\*b", "axb", false},
      {"a.b", "axb", false},  // regular-expression characters are literal
      {"(x)+", "(x)+", true},
      {"\x93\xFA\x96\x7B/*", "\x93\xFA\x96\x7B/a.html", true},  // Shift-JIS name
      {"old", "older/a.html", false},
  };
  for (const GlobCase& c : cases) {
    SCOPED_TRACE(std::string(c.glob) + " on " + c.path);
    const CompiledExclusions compiled = CompileExclusions({}, {c.glob});
    ASSERT_EQ(compiled.error, "");
    EXPECT_FALSE(compiled.exclusions.link);
    EXPECT_EQ(compiled.exclusions.path(c.path), c.excluded);
  }
}

TEST(ExclusionPatternsTest, RegularExpressionsAreSearchedForInBytes) {
  const CompiledExclusions compiled =
      CompileExclusions({"^https?://(www\\.)?example\\.com/", "/drafts/", "\\.pdf$", "<x.*y>"}, {});
  ASSERT_EQ(compiled.error, "");
  EXPECT_FALSE(compiled.exclusions.path);
  const std::pair<const char*, bool> cases[] = {
      {"https://example.com/a", true},
      {"http://www.example.com/", true},
      {"https://example.community/", false},
      {"/srv/site/drafts/a.html", true},
      {"report.pdf", true},
      {"report.pdf.html", false},
      {"<x\x82\xA0\xFFy>", true},  // ".*" crosses bytes that are not UTF-8
      {"", false},
  };
  for (const auto& [text, excluded] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(compiled.exclusions.SkipsLink(text), excluded);
  }
  EXPECT_TRUE(compiled.exclusions.SkipsLink(std::string_view("<x\0y>", 5)));
}

TEST(ExclusionPatternsTest, APatternThatDoesNotCompileIsNamed) {
  const struct {
    Patterns links, paths;
    const char* error;
  } cases[] = {
      {{"ok", "(unclosed"}, {}, "--exclude '(unclosed' does not compile: missing ): (unclosed"},
      {{"a**"}, {}, "--exclude 'a**' does not compile: bad repetition operator: **"},
      {{}, {"img/[ab"}, "--exclude-path 'img/[ab' does not compile: its [ is not closed"},
      {{"[z-a]"}, {}, "--exclude '[z-a]' does not compile: invalid character class range: z-a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const CompiledExclusions compiled = CompileExclusions(c.links, c.paths);
    EXPECT_EQ(compiled.error, c.error);
    EXPECT_FALSE(compiled.exclusions.link);
    EXPECT_FALSE(compiled.exclusions.path);

    // Given on the command line or in a config file, the same pattern is
    // refused where it is given: the config file's error names its line.
    std::vector<std::string> args;
    std::string toml = "orphans = true\n";
    const auto give = [&](const char* option, const Patterns& patterns) {
      if (patterns.empty()) return;
      toml += std::string(option) + " = [";
      for (const std::string& pattern : patterns) {
        args.insert(args.end(), {"--" + std::string(option), pattern});
        toml += "\"" + pattern + "\", ";
      }
      toml += "]\n";
    };
    give("exclude", c.links);
    give("exclude-path", c.paths);
    args.push_back("index.html");
    EXPECT_EQ(ParseOptions(args).error, c.error);
    CliOptions o;
    EXPECT_EQ(ApplyConfigText(toml, "v.toml", ConfigOrigin::kFoundInSite, o),
              "v.toml:2: " + std::string(c.error).substr(2));
  }
}

TEST(ExclusionPatternsTest, PatternsAddUpFromTheConfigFileAndTheCommandLine) {
  CliOptions fromConfig;
  ASSERT_EQ(ApplyConfigText("exclude = [\"^mailto:\", \"cdn\"]\nexclude-path = \"_sources/**\"\n",
                            "/site/vestrel.toml", ConfigOrigin::kFoundInSite, fromConfig),
            "");
  const ParseResult parsed = ParseOptions(
      {"--exclude", "a,b", "--exclude=c", "--exclude-path", "*.map", "index.html"}, fromConfig);
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.excludeLinks, (Patterns{"^mailto:", "cdn", "a,b", "c"}));
  EXPECT_EQ(parsed.options.excludePaths, (Patterns{"_sources/**", "*.map"}));

  for (const char* text : {"exclude = 3\n", "exclude = [\"a\", 1]\n", "exclude-path = \"\"\n"}) {
    SCOPED_TRACE(text);
    CliOptions o;
    EXPECT_NE(ApplyConfigText(text, "v.toml", ConfigOrigin::kFoundInSite, o), "");
  }
  EXPECT_EQ(ParseOptions({"--exclude", "", "index.html"}).error, "--exclude needs a pattern");
}

}  // namespace
}  // namespace vestrel::cli
