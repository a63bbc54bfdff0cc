/*
 * Checks which language the output takes, first in LanguageOfEnvironment alone and then in whole
 * vestrel-check runs. The first test hands that function a lookup backed by a map, so the locale
 * of the machine running the tests plays no part. The process tests go through CheckSample, which
 * blanks the locale variables before it sets the wanted ones. They compare a run's text with fixed
 * lines, or with the output of another run whose language is already settled.
 */
#include "cli/language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cli/run_process.h"

namespace vestrel::cli {
namespace {

using texts::Language;

TEST(LanguageOfEnvironment, FollowsGettextsOrderOfTheVariables) {
  struct Case {
    std::map<std::string, std::string> env;
    Language expected;
  };
  const Case cases[] = {
      {{}, Language::kEnglish},  // no locale: C
      {{{"LANG", "ja_JP.UTF-8"}}, Language::kJapanese},
      {{{"LANG", "ja"}}, Language::kJapanese},
      {{{"LANG", "ja_JP.eucJP@x"}}, Language::kJapanese},
      {{{"LANG", "C.UTF-8"}}, Language::kEnglish},
      {{{"LANG", "de_DE.UTF-8"}}, Language::kEnglish},
      {{{"LANG", "jam_JM"}}, Language::kEnglish},  // Jamaican, not ja
      {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, Language::kEnglish},
      {{{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LC_ALL", "C"}}, Language::kEnglish},
      {{{"LC_ALL", "ja_JP.UTF-8"}, {"LANG", "C"}}, Language::kJapanese},
      {{{"LC_ALL", ""}, {"LANG", "ja_JP.UTF-8"}}, Language::kJapanese},  // empty is unset
      // LANGUAGE wins over the locale, but not over the C locale.
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ja"}}, Language::kJapanese},
      {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "en_GB:ja"}}, Language::kEnglish},
      {{{"LANG", "C"}, {"LANGUAGE", "ja"}}, Language::kEnglish},
      {{{"LANG", "POSIX"}, {"LANGUAGE", "ja"}}, Language::kEnglish},
      {{{"LANGUAGE", "ja"}}, Language::kEnglish},
      // Its first entry that has texts: fr has none here.
      {{{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "fr:ja_JP:en"}}, Language::kJapanese},
      {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "fr:de"}}, Language::kJapanese},
      {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", ""}}, Language::kJapanese},
  };
  // A failing row is named by its variables as NAME=value pairs; for the first row, whose map is
  // empty, the trace is empty too.
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& [name, value] : c.env) shown += name + "=" + value + " ";
    SCOPED_TRACE(shown);
    // A variable missing from the map gives nullptr, as getenv would, while one present but empty
    // gives "". The rows with an empty LC_ALL or LANGUAGE need that difference to show that both
    // count as unset.
    EXPECT_EQ(LanguageOfEnvironment([&](const char* name) -> const char* {
                const auto found = c.env.find(name);
                return found == c.env.end() ? nullptr : found->second.c_str();
              }),
              c.expected);
  }
}

/// vestrel-check over the sample site in the environment `env` alone, as
/// far as the locale goes.
testing::ProcessResult CheckSample(std::vector<std::string> env,
                                   std::vector<std::string> args = {}) {
  testing::ProcessOptions options;
  // The four variables are blanked first, because the tests may themselves run under a Japanese
  // locale. The entries of `env` come after, so one named there is in the list twice and its later
  // value must win.
  options.setEnv = {"LC_ALL=", "LC_MESSAGES=", "LANG=", "LANGUAGE="};
  options.setEnv.insert(options.setEnv.end(), env.begin(), env.end());
  // The program goes first and the site last, so callers pass nothing but options.
  args.insert(args.begin(), VESTREL_CHECK_PATH);
  args.push_back(VESTREL_SAMPLE_SITE);
  return testing::RunProcess(args, options);
}

TEST(CommandLineLanguage, TheLocaleOrLangChoosesTheReportsLanguage) {
  const testing::ProcessResult japanese = CheckSample({}, {"--lang", "ja"});
  // rfind with position 0 can match at the start alone, so this asks whether the output begins
  // with the title, not whether it holds it somewhere.
  EXPECT_EQ(japanese.out.rfind("リンク不明のフアイルのチェック\n", 0), 0u) << japanese.out;
  EXPECT_EQ(japanese.err, "報告: 終了しました\n");
  const testing::ProcessResult english = CheckSample({});
  EXPECT_EQ(english.out.rfind("Checking for broken links\n", 0), 0u) << english.out;
  EXPECT_NE(english.out.find("\n  Broken links : 8\n"), std::string::npos);
  EXPECT_EQ(english.err, "note: finished\n");
  // The language may change the wording but not the result that scripts read.
  EXPECT_EQ(english.exitCode, japanese.exitCode);

  // A locale must give the same bytes as --lang, on stdout and stderr alike, so the earlier runs
  // serve as the expected text.
  const testing::ProcessResult fromLocale = CheckSample({"LANG=ja_JP.UTF-8"});
  EXPECT_EQ(fromLocale.out, japanese.out);
  EXPECT_EQ(fromLocale.err, japanese.err);
  EXPECT_EQ(CheckSample({"LANG=C.UTF-8"}).out, english.out);
  // --lang wins over the locale.
  EXPECT_EQ(CheckSample({"LANG=ja_JP.UTF-8"}, {"--lang", "en"}).out, english.out);
}

// The Japanese report numbers lines from zero and the English one from one, so the same link shows
// as 18 and 19. The number is padded to six columns, which is why the spaces are part of the
// expected text.
TEST(CommandLineLanguage, EnglishLinesCountFromOne) {
  const std::string site = VESTREL_SAMPLE_SITE;
  const testing::ProcessResult japanese = CheckSample({}, {"--lang", "ja"});
  const testing::ProcessResult english = CheckSample({}, {"--lang", "en"});
  // contact.html is linked on the 19th line of index.html.
  const std::string target = "  :  " + site + "contact.html\n";
  EXPECT_NE(japanese.out.find("Line=    18" + target), std::string::npos);
  EXPECT_NE(english.out.find("Line=    19" + target), std::string::npos);
}

}  // namespace
}  // namespace vestrel::cli
