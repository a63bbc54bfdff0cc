// The command-line parser: each option in both of its forms, the usage
// errors, options given twice or over a config file's values, and the option
// table against the texts that document it.
#include "cli/options.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vestrel::cli {
namespace {

using Args = std::vector<std::string>;

// With just a root page given, the fields below must hold their defaults. The error is asserted
// first, here and in the tests that follow, so that a failed parse shows its message instead of a
// row of wrong fields.
TEST(OptionsTest, DefaultsAreThoseOfTheWindowButTheFullReading) {
  const ParseResult r = ParseOptions({"site/index.html"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.rootPage, "site/index.html");
  EXPECT_EQ(r.options.scan, ScanMode::kFull);
  EXPECT_FALSE(r.options.fragments);
  EXPECT_FALSE(r.options.orphans);
  EXPECT_TRUE(r.options.listUnused);
  EXPECT_FALSE(r.options.listExternal);
  EXPECT_EQ(r.options.color, ColorWhen::kAuto);
  EXPECT_FALSE(r.options.rootDir.has_value());
  EXPECT_EQ(r.options.indexFiles, Args({"index.html", "index.htm", "index.shtml"}));
}

// A given list replaces the three default names and is not added to them. Names keep their order,
// and a value without a comma is a list of one.
TEST(OptionsTest, IndexFilesAreAListOfNames) {
  EXPECT_EQ(ParseOptions({"--index-files", "default.htm", "a.html"}).options.indexFiles,
            Args{"default.htm"});
  EXPECT_EQ(ParseOptions({"--index-files=home.html,index.php", "a.html"}).options.indexFiles,
            Args({"home.html", "index.php"}));
}

// A value may be the next argument or follow "=". The two parses swap the forms: --root-dir is
// split in the first and joined in the second, --color the other way round. They also put the root
// page last and then first, since its place among the options must not matter.
TEST(OptionsTest, ParsesEveryOptionInEitherForm) {
  const ParseResult r = ParseOptions(
      {"--no-unused", "--external", "--root-dir", "www", "--color=never", "index.html"});
  ASSERT_EQ(r.error, "");
  EXPECT_FALSE(r.options.listUnused);
  EXPECT_TRUE(r.options.listExternal);
  EXPECT_EQ(r.options.rootDir, "www");
  EXPECT_EQ(r.options.color, ColorWhen::kNever);
  EXPECT_EQ(r.options.rootPage, "index.html");

  const ParseResult joined =
      ParseOptions({"index.html", "--root-dir=/srv/www", "--color", "always"});
  ASSERT_EQ(joined.error, "");
  EXPECT_EQ(joined.options.rootDir, "/srv/www");
  EXPECT_EQ(joined.options.color, ColorWhen::kAlways);
}

// The limits start at 0 and also accept an explicit 0, as --max-pages=0 shows. --threads differs:
// its default is 0 too, but a 0 on the command line is a usage error, covered in
// ReportsUsageErrors.
TEST(OptionsTest, ThreadsAndLimits) {
  const ParseResult defaults = ParseOptions({"a.html"});
  EXPECT_EQ(defaults.options.threads, 0);  // one per core
  EXPECT_EQ(defaults.options.limits.files, 0);
  EXPECT_EQ(defaults.options.limits.dirs, 0);
  EXPECT_EQ(defaults.options.limits.pages, 0);
  EXPECT_EQ(defaults.options.limits.externalLinks, 0);
  const ParseResult r = ParseOptions(
      {"--threads", "3", "--max-files=10000", "--max-dirs", "1000", "--max-pages=0", "a.html"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.threads, 3);
  EXPECT_EQ(r.options.limits.files, 10000);
  EXPECT_EQ(r.options.limits.dirs, 1000);
  EXPECT_EQ(r.options.limits.pages, 0);
  EXPECT_EQ(defaults.options.maxBytes, 60000);
  // 0 means no limit and 4096 is the smallest other value taken; 4095 is among the usage errors. A
  // new default must keep to that range.
  for (const char* bytes : {"0", "4096", "1000000"})
    EXPECT_EQ(ParseOptions({"--max-bytes", bytes, "a.html"}).options.maxBytes, std::stoi(bytes));
}

TEST(OptionsTest, TheVerificationsSettings) {
  const ParseResult defaults = ParseOptions({"a.html"});
  // The two literals are joined by the preprocessor's rules, so VESTREL_VERSION has to be defined
  // as a quoted string.
  EXPECT_EQ(defaults.options.userAgent, "Vestrel/" VESTREL_VERSION);
  EXPECT_TRUE(defaults.options.accept.Contains(200));
  EXPECT_FALSE(defaults.options.accept.Contains(403));
  EXPECT_EQ(defaults.options.timeoutSeconds, 10);
  EXPECT_EQ(defaults.options.jobs, 16);
  EXPECT_EQ(defaults.options.perHost, 2);
  EXPECT_FALSE(defaults.options.cacheFile.has_value());
  EXPECT_EQ(defaults.options.cacheAgeSeconds, 86400);
  EXPECT_FALSE(defaults.options.reasons);
  EXPECT_EQ(defaults.options.retries, 4);  // five attempts in all
  EXPECT_EQ(defaults.options.verifyTimeoutSeconds, 600);

  // The values here differ from the defaults checked above, so an option that is parsed but not
  // stored would fail. For example 403 is refused by default and accepted after
  // --accept=200-299,403, and 12h must arrive as 43200 seconds instead of 86400.
  const ParseResult r = ParseOptions(
      {"--user-agent", "Bot/2 (+https://example.com)", "--accept=200-299,403", "--timeout", "30",
       "--jobs=64", "--per-host", "4", "--cache=c.json", "--cache-age", "12h", "--reasons",
       "--retries=0", "--verify-timeout", "90s", "a.html"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.userAgent, "Bot/2 (+https://example.com)");
  EXPECT_TRUE(r.options.accept.Contains(403));
  EXPECT_EQ(r.options.timeoutSeconds, 30);
  EXPECT_EQ(r.options.jobs, 64);
  EXPECT_EQ(r.options.perHost, 4);
  EXPECT_EQ(r.options.cacheFile, "c.json");
  EXPECT_EQ(r.options.cacheAgeSeconds, 12 * 3600);
  EXPECT_TRUE(r.options.reasons);
  EXPECT_EQ(r.options.retries, 0);
  EXPECT_EQ(r.options.verifyTimeoutSeconds, 90);
  EXPECT_EQ(ParseOptions({"--user-agent=", "a.html"}).options.userAgent, "");  // sends none
}

// --cache-age and --verify-timeout share the syntax; the verification is
// always bounded.
TEST(OptionsTest, DurationsTakeAUnit) {
  // Each row gives the text and its value in seconds: 30m is 30 * 60 = 1800, and a bare 90 equals
  // 90s. Zero is allowed for the cache age, with or without a unit. The last row is the upper
  // bound, 3650 * 86400 = 315360000 seconds.
  const struct {
    const char* age;
    int64_t seconds;
  } cases[] = {{"90", 90},    {"90s", 90}, {"30m", 1800}, {"2h", 7200},
               {"1d", 86400}, {"0", 0},    {"0d", 0},     {"3650d", 3650 * 86400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.age);
    const ParseResult r = ParseOptions({"--cache-age", c.age, "a.html"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.cacheAgeSeconds, c.seconds);
  }
  // These are refused for an absent number, an unknown unit, a sign, a space, a doubled unit, a
  // fraction or a size over the bound. 3651d is one day too many, and 99999999999 shows that the
  // bound also holds for plain seconds.
  for (const char* age : {"", "d", "1w", "-1d", "1 d", "1dd", "3651d", "1.5h", "99999999999"}) {
    SCOPED_TRACE(age);
    EXPECT_EQ(ParseOptions({"--cache-age", age, "a.html"}).error,
              std::string("--cache-age takes a whole number with s, m, h or d (seconds, minutes, "
                          "hours, days; seconds without one), at most 3650d, not '") +
                  age + "'");
  }
  // The upper bound is the one --cache-age has, but the lower one is 1s.
  EXPECT_EQ(ParseOptions({"--verify-timeout", "2s", "a.html"}).options.verifyTimeoutSeconds, 2);
  EXPECT_EQ(ParseOptions({"--verify-timeout=3650d", "a.html"}).options.verifyTimeoutSeconds,
            3650 * 86400);
  // 0 and 0m are well formed and would pass for --cache-age; here they are errors, because a run
  // must have some time limit above zero. The message names the range "from 1s to 3650d" where the
  // other says "at most 3650d".
  for (const char* timeout : {"0", "0m", "", "3651d", "10 m"}) {
    SCOPED_TRACE(timeout);
    EXPECT_EQ(ParseOptions({"--verify-timeout", timeout, "a.html"}).error,
              std::string("--verify-timeout takes a whole number with s, m, h or d (seconds, "
                          "minutes, hours, days; seconds without one), from 1s to 3650d, not '") +
                  timeout + "'");
  }
}

// A unit is used only when it divides the seconds without remainder, so no precision is lost. 5400
// is one and a half hours and becomes 90m; 90000 is not a whole number of days but is exactly 25h;
// 86401 fits neither days, hours nor minutes and stays in seconds. Zero, which every unit divides,
// is written 0s.
TEST(OptionsTest, DurationTextUsesTheLargestWholeUnit) {
  const struct {
    int64_t seconds;
    const char* text;
  } cases[] = {{0, "0s"},     {2, "2s"},     {90, "90s"},    {600, "10m"},     {3600, "1h"},
               {5400, "90m"}, {86400, "1d"}, {90000, "25h"}, {86401, "86401s"}};
  for (const auto& c : cases) EXPECT_EQ(DurationText(c.seconds), c.text) << c.seconds;
}

// --orphans goes with the classic reading, unlike --fragments, which needs the full one. In the
// second parse --scan=classic stands between --fragments and --scan=full; checking the pair as
// each option is read would reject a line whose final state is valid.
TEST(OptionsTest, ChoosesTheReadingAndItsChecks) {
  const ParseResult classic = ParseOptions({"--scan", "classic", "--orphans", "a.html"});
  ASSERT_EQ(classic.error, "");
  EXPECT_EQ(classic.options.scan, ScanMode::kClassic);
  EXPECT_TRUE(classic.options.orphans);
  // The fragment check is judged on the final reading, whatever the order.
  const ParseResult full = ParseOptions({"--fragments", "--scan=classic", "--scan=full", "a.html"});
  ASSERT_EQ(full.error, "");
  EXPECT_EQ(full.options.scan, ScanMode::kFull);
  EXPECT_TRUE(full.options.fragments);
}

// After "--" an argument is taken as the root page even when it starts with dashes, which is the
// way to name such a file.
TEST(OptionsTest, DoubleDashEndsTheOptions) {
  const ParseResult r = ParseOptions({"--", "--odd-name.html"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.rootPage, "--odd-name.html");
}

// A request for help wins over other complaints: the last row has an unknown option after --help
// and must still parse without error. Help and version also lift the demand for a root page.
TEST(OptionsTest, HelpAndVersionNeedNoRootPage) {
  for (const Args& args : {Args{"-h"}, Args{"--help"}, Args{"index.html", "--help", "--bogus"}}) {
    const ParseResult r = ParseOptions(args);
    EXPECT_EQ(r.error, "");
    EXPECT_TRUE(r.options.showHelp);
  }
  const ParseResult v = ParseOptions({"--version"});
  EXPECT_EQ(v.error, "");
  EXPECT_TRUE(v.options.showVersion);
}

// Messages are compared whole, since they are what the user sees. Each one names the option and,
// where a value was refused, quotes that value as typed, so a change of wording in the parser has
// to be repeated here.
TEST(OptionsTest, ReportsUsageErrors) {
  struct Case {
    Args args;
    std::string error;
  };
  // Many rows sit just outside a bound: 0 and 257 for a range of 1 to 256, 11 for one of 0 to 10,
  // 2147483648 for the largest 32-bit signed integer. The long row of nines exceeds 64 bits as
  // well and must be refused, not wrapped or cut off. An empty value after "=" is an error in its
  // own right: --no-unused= is not the same as the bare switch. --help=yes is unknown because
  // --help has no true or false form.
  const Case cases[] = {
      {{}, "missing ROOT_PAGE"},
      {{"--external"}, "missing ROOT_PAGE"},
      {{"a.html", "b.html"}, "more than one ROOT_PAGE: b.html"},
      {{""}, "empty ROOT_PAGE"},
      {{"-"}, "ROOT_PAGE must be a file or directory, not '-' (standard input)"},
      {{"--external", "-"}, "ROOT_PAGE must be a file or directory, not '-' (standard input)"},
      {{"a.html", "--lang=fr"}, "--lang must be ja or en, not 'fr'"},
      {{"--bogus", "a.html"}, "unknown option --bogus"},
      {{"-x", "a.html"}, "unknown option -x"},
      {{"a.html", "--root-dir"}, "--root-dir needs a value"},
      {{"a.html", "--root-dir="}, "--root-dir needs a directory"},
      {{"a.html", "--color"}, "--color needs a value"},
      {{"a.html", "--color=sometimes"}, "--color must be auto, always or never, not 'sometimes'"},
      {{"a.html", "--external=yes"}, "--external takes true or false, not 'yes'"},
      {{"a.html", "--no-unused="}, "--no-unused takes true or false, not ''"},
      {{"a.html", "--index-files"}, "--index-files needs a value"},
      {{"a.html", "--index-files="}, "--index-files takes file names separated by commas, not ''"},
      {{"a.html", "--index-files=a.html,,b.html"},
       "--index-files takes file names separated by commas, not 'a.html,,b.html'"},
      {{"a.html", "--index-files=a.html,"},
       "--index-files takes file names separated by commas, not 'a.html,'"},
      {{"a.html", "--index-files=sub/index.html"},
       "--index-files takes file names separated by commas, not 'sub/index.html'"},
      {{"a.html", "--index-files=.."},
       "--index-files takes file names separated by commas, not '..'"},
      {{"a.html", "--max-bytes=4095"},
       "--max-bytes takes 0 (no limit) or a whole number of bytes from 4096 to 2147483647, not "
       "'4095'"},
      {{"a.html", "--max-bytes=60K"},
       "--max-bytes takes 0 (no limit) or a whole number of bytes from 4096 to 2147483647, not "
       "'60K'"},
      {{"a.html", "--scan"}, "--scan needs a value"},
      {{"a.html", "--scan=html5"}, "--scan must be full or classic, not 'html5'"},
      {{"a.html", "--threads=0"}, "--threads takes a whole number from 1 to 256, not '0'"},
      {{"a.html", "--threads=257"}, "--threads takes a whole number from 1 to 256, not '257'"},
      {{"a.html", "--threads", "-1"}, "--threads takes a whole number from 1 to 256, not '-1'"},
      {{"a.html", "--max-files="}, "--max-files takes a whole number from 0 to 2147483647, not ''"},
      {{"a.html", "--max-dirs=1e3"},
       "--max-dirs takes a whole number from 0 to 2147483647, not '1e3'"},
      {{"a.html", "--max-pages=2147483648"},
       "--max-pages takes a whole number from 0 to 2147483647, not '2147483648'"},
      {{"a.html", "--max-pages=99999999999999999999999"},
       "--max-pages takes a whole number from 0 to 2147483647, not '99999999999999999999999'"},
      {{"--fragments", "--scan", "classic", "a.html"},
       "--fragments needs --scan full: the classic reading ignores every link with a fragment"},
      {{"a.html", "--sitemap-orphans"},
       "--sitemap-orphans needs --site-url: sitemaps are read with the site's URLs"},
      {{"a.html", "--site-url=docs.example.org"},
       "--site-url must be an http or https URL, such as https://docs.example.org/v2/"},
      {{"a.html", "--site-url=https://h.test/?v=2"},
       "--site-url must not hold a query or fragment"},
      {{"a.html", "--config"}, "--config needs a value"},
      {{"a.html", "--config="}, "--config needs a file"},
      {{"a.html", "--help=yes"}, "unknown option --help=yes"},
      {{"a.html", "--scan-mode=full"}, "unknown option --scan-mode=full"},
      {{"a.html", "--=full"}, "unknown option --=full"},
      {{"a.html", "--accept=200-abc"},
       "--accept takes statuses from 100 to 599 and ranges such as 200-299, separated by "
       "commas; '200-abc' is neither"},
      {{"a.html", "--accept="},
       "--accept takes statuses from 100 to 599 and ranges such as 200-299, separated by "
       "commas; '' is neither"},
      {{"a.html", "--jobs=0"}, "--jobs takes a whole number from 1 to 256, not '0'"},
      {{"a.html", "--per-host=257"}, "--per-host takes a whole number from 1 to 256, not '257'"},
      {{"a.html", "--timeout=0"}, "--timeout takes a whole number from 1 to 86400, not '0'"},
      {{"a.html", "--timeout=1.5"}, "--timeout takes a whole number from 1 to 86400, not '1.5'"},
      {{"a.html", "--retries=11"}, "--retries takes a whole number from 0 to 10, not '11'"},
      {{"a.html", "--retries=-1"}, "--retries takes a whole number from 0 to 10, not '-1'"},
      {{"a.html", "--cache="}, "--cache needs a file"},
      {{"a.html", "--user-agent=a\r\nX-Evil: 1"}, "--user-agent must be one line"},
  };
  // The trace prints the arguments, since several rows share most of their message and the text
  // alone would not tell which one failed.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(ParseOptions(c.args).error, c.error);
  }
}

// Repeating an option is not an error. A later value replaces the earlier one, and lists follow
// the same rule instead of growing: a.html,b.html followed by c.html leaves only c.html. A switch
// given twice stays on; it does not toggle.
TEST(OptionsTest, LastOfAnOptionGivenTwiceWins) {
  struct Case {
    Args args;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // row can then test a different field, or two at once.
    bool (*holds)(const CliOptions&);
  };
  const Case cases[] = {
      {{"--scan=full", "--scan", "classic"},
       [](const CliOptions& o) { return o.scan == ScanMode::kClassic; }},
      {{"--color=always", "--color=never"},
       [](const CliOptions& o) { return o.color == ColorWhen::kNever; }},
      {{"--root-dir", "a", "--root-dir=b"}, [](const CliOptions& o) { return o.rootDir == "b"; }},
      {{"--index-files=a.html,b.html", "--index-files", "c.html"},
       [](const CliOptions& o) { return o.indexFiles == Args{"c.html"}; }},
      {{"--config=a.toml", "--config", "b.toml"},
       [](const CliOptions& o) { return o.configFile == "b.toml"; }},
      {{"--orphans", "--orphans", "--no-unused", "--no-unused"},
       [](const CliOptions& o) { return o.orphans && !o.listUnused; }},
      {{"--orphans", "--orphans=false", "--no-unused=false", "--no-unused=true"},
       [](const CliOptions& o) { return !o.orphans && !o.listUnused; }},
  };
  for (const Case& c : cases) {
    // The table is const, so the row is copied before the root page is added. Rows then list
    // nothing but the options under test.
    Args args = c.args;
    args.push_back("a.html");
    SCOPED_TRACE(::testing::PrintToString(args));
    const ParseResult r = ParseOptions(args);
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(c.holds(r.options));
  }
}

// The second argument of ParseOptions holds the starting values, as a config file would leave
// them. An option on the command line overwrites its own field and leaves the others alone, so a
// field not named must come out with the base's value and not with the built-in default.
TEST(OptionsTest, CommandLineReplacesWhatItsBaseHolds) {
  CliOptions fromConfig;
  fromConfig.scan = ScanMode::kClassic;
  fromConfig.orphans = true;
  fromConfig.listUnused = false;  // no-unused = true
  fromConfig.indexFiles = {"home.html"};
  fromConfig.rootDir = "/srv/www";
  fromConfig.color = ColorWhen::kNever;
  // Three things are named here: the reading, the index files and the root page. The base's list
  // home.html must be gone entirely, not joined to the two new names.
  const ParseResult r =
      ParseOptions({"--scan=full", "--index-files=a.html,b.html", "site/"}, fromConfig);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.scan, ScanMode::kFull);
  EXPECT_EQ(r.options.indexFiles, Args({"a.html", "b.html"}));
  // What the command line does not name stays as the base set it.
  EXPECT_TRUE(r.options.orphans);
  EXPECT_EQ(r.options.rootDir, "/srv/www");
  EXPECT_EQ(r.options.color, ColorWhen::kNever);
  EXPECT_EQ(r.options.rootPage, "site/");

  // A switch the base turned on is turned off by its =false form.
  const ParseResult off =
      ParseOptions({"--orphans=false", "--no-unused=false", "a.html"}, fromConfig);
  ASSERT_EQ(off.error, "");
  // The second switch is negative: --no-unused=false sets listUnused back to true.
  EXPECT_FALSE(off.options.orphans);
  EXPECT_TRUE(off.options.listUnused);

  // The fragment check is judged on the options together.
  CliOptions fragments;
  fragments.fragments = true;
  // Neither side is wrong by itself: the base asks for fragments and the command line for the
  // classic reading. The check therefore has to run on the merged options, after the last
  // argument.
  EXPECT_NE(ParseOptions({"--scan=classic", "a.html"}, fragments).error, "");
}

// A file that cannot be opened is recorded as a failure and read as empty text, so the searches
// that follow fail as well. EXPECT is used because ASSERT returns without a value and would not
// compile in a function that returns a string. Binary mode keeps the line ends as they are, which
// the searches for "\n" rely on.
std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Whether `text` holds `option` as a whole word (not "--list-external" for
/// "--external", nor "--scan-mode" for "--scan").
bool Mentions(const std::string& text, const std::string& option) {
  // The search goes on one character past a rejected hit, so a longer name early in the text does
  // not hide the option standing alone further down.
  for (size_t at = text.find(option); at != std::string::npos; at = text.find(option, at + 1)) {
    const size_t end = at + option.size();
    // A letter, digit or dash after the hit means that the name goes on. A backslash counts too
    // because the manual writes a dash as "\-": there "\-\-scan" must not be found inside
    // "\-\-scan\-mode". The cast is needed since isalnum is undefined for negative char values,
    // which bytes of non-ASCII text may be.
    const bool partOfName =
        end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) ||
                              text[end] == '-' || text[end] == '\\');
    // A hit at the very start of the text has no character before it, so that case is tested first
    // to keep the index in range.
    if (!partOfName && (at == 0 || text[at - 1] != '-')) return true;
  }
  return false;
}

// An option added to the table must be completed by every shell's completion:
// bash and zsh name it "--name", fish "-l name".
TEST(OptionsTest, EveryShellCompletesEveryOption) {
  // VESTREL_COMPLETIONS has to end in a slash, as the file names are appended to it directly.
  const std::string completions = VESTREL_COMPLETIONS;
  const std::string bash = ReadFile((completions + "vestrel-check.bash").c_str());
  const std::string zsh = ReadFile((completions + "_vestrel-check").c_str());
  const std::string fish = ReadFile((completions + "vestrel-check.fish").c_str());
  // The loop runs over the parser's own table, so a new option is checked here without any change
  // to the test. A miss is reported with the shell and the option.
  for (const OptionSpec& spec : OptionTable()) {
    const std::string option = "--" + std::string(spec.name);
    EXPECT_TRUE(Mentions(bash, option)) << "bash: " << option;
    EXPECT_TRUE(Mentions(zsh, option)) << "zsh: " << option;
    EXPECT_TRUE(Mentions(fish, "-l " + std::string(spec.name))) << "fish: " << option;
  }
}

// Each --format adds a report with its destination: its own file after "=",
// else --output's file, else stdout; one at most to stdout, one per file.
TEST(OptionsTest, SeveralFormatsEachWithItsDestination) {
  using report::ReportFormat;
  // A row expects either destinations or an error. Where the error is not empty the destinations
  // stay empty and are not looked at.
  struct Case {
    Args args;
    std::vector<std::pair<ReportFormat, std::string>> destinations;  ///< path "" is stdout
    std::string error;
  };
  // Only the first "=" splits a format from its file, so json=a=b.json writes to a=b.json.
  // --output serves the formats without a file of their own, which is why two such formats clash
  // over r.json while the json row with its own file leaves t.txt to text alone. Paths are
  // compared as files and not as spelled: r and ./r are the same one, and the message quotes the
  // later spelling.
  const Case cases[] = {
      {{}, {{ReportFormat::kText, ""}}, ""},
      {{"--output", "r.txt"}, {{ReportFormat::kText, "r.txt"}}, ""},
      {{"--format", "github", "--format", "sarif=links.sarif", "--format=html=report.html"},
       {{ReportFormat::kGithub, ""},
        {ReportFormat::kSarif, "links.sarif"},
        {ReportFormat::kHtml, "report.html"}},
       ""},
      {{"--format", "json", "--output", "r.json", "--format", "text"},
       {},
       "--format json and --format text both write to r.json"},
      {{"--format", "json=a=b.json", "--format", "text", "--output", "t.txt"},
       {{ReportFormat::kJson, "a=b.json"}, {ReportFormat::kText, "t.txt"}},
       ""},
      {{"--format", "json", "--format", "sarif"},
       {},
       "--format json and --format sarif both write to stdout; give all but one a file: "
       "--format sarif=FILE"},
      {{"--format", "json=r", "--format", "sarif=./r"},
       {},
       "--format json=r and --format sarif=./r both write to ./r"},
      {{"--format", "sarif="}, {}, "--format needs a file after '=': 'sarif='"},
      {{"--format", "yaml=x"},
       {},
       "--format must be text, json, sarif, junit, github, markdown, html or lines, not 'yaml'"},
  };
  for (const Case& c : cases) {
    Args args = c.args;
    args.push_back("a.html");
    SCOPED_TRACE(::testing::PrintToString(args));
    const ParseResult r = ParseOptions(args);
    EXPECT_EQ(r.error, c.error);
    // With no error expected there must be destinations to compare; with one, the options are not
    // used any further.
    if (!c.error.empty()) continue;
    std::string error;
    std::vector<std::pair<ReportFormat, std::string>> destinations;
    // The comparison is on whole lists, so the destinations must also come in the order in which
    // the formats were given.
    for (const ReportDestination& d : ReportDestinations(r.options, error))
      destinations.emplace_back(d.format, d.path);
    EXPECT_EQ(destinations, c.destinations);
  }
}

// The command line's formats replace a config file's list; without one the
// list stands.
TEST(OptionsTest, CommandLineFormatsReplaceTheConfigFiles) {
  CliOptions fromConfig;
  // The parser itself builds the list that stands in for the config file's, so the entries have
  // the same form as those from a command line.
  fromConfig.formats =
      ParseOptions({"--format", "github", "--format", "sarif=s.sarif", "a.html"}).options.formats;
  const ParseResult kept = ParseOptions({"a.html"}, fromConfig);
  ASSERT_EQ(kept.options.formats.size(), 2u);
  const ParseResult replaced =
      ParseOptions({"--format", "json", "--format", "html=h.html", "a.html"}, fromConfig);
  // Both lists have two entries, so the count shows that they were not joined, which would give
  // four, and the entries checked below show that the new list is the one left.
  ASSERT_EQ(replaced.options.formats.size(), 2u);
  EXPECT_EQ(replaced.options.formats[0].format, report::ReportFormat::kJson);
  EXPECT_EQ(replaced.options.formats[1].file, "h.html");
}

// -q and -v, rows of the option table with a one-letter form as -h is; of
// the two the later counts, and each turns off with =false.
TEST(OptionsTest, QuietAndVerbose) {
  // Both flags are checked in each row, because turning one on must turn the other off: -q
  // followed by -v gives verbose alone, not both.
  struct Case {
    Args args;
    bool quiet;
    bool verbose;
  };
  const Case cases[] = {
      {{}, false, false},
      {{"-q"}, true, false},
      {{"--quiet"}, true, false},
      {{"-v"}, false, true},
      {{"--verbose"}, false, true},
      {{"-q", "-v"}, false, true},
      {{"--verbose", "--quiet"}, true, false},
      {{"-q", "--quiet=false"}, false, false},
  };
  for (const Case& c : cases) {
    Args args = c.args;
    args.push_back("a.html");
    SCOPED_TRACE(::testing::PrintToString(args));
    const ParseResult r = ParseOptions(args);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.quiet, c.quiet);
    EXPECT_EQ(r.options.verbose, c.verbose);
  }
  // One-letter options cannot be bundled, and they take no "=" value even though --quiet does. The
  // message repeats the argument as typed, so -qv is reported whole and not as -v.
  for (const char* unknown : {"-x", "-qv", "-q=true"}) {
    EXPECT_EQ(ParseOptions({unknown, "a.html"}).error, std::string("unknown option ") + unknown);
  }
}

// An option added to the table must be documented wherever the options are:
// --help, the manual page (where roff writes "-" as "\\-") and the README.
TEST(OptionsTest, EveryOptionAndExitStatusIsDocumented) {
  // The usage text comes from the program while the manual and the README are read from disk, so
  // the three can drift apart unless each is searched.
  const std::string usage = UsageText();
  const std::string manual = ReadFile(VESTREL_MAN_PAGE);
  const std::string readme = ReadFile(VESTREL_README);
  for (const OptionSpec& spec : OptionTable()) {
    const std::string option = "--" + std::string(spec.name);
    std::string roff;
    // For example --scan becomes \-\-scan, the spelling Mentions looks for in the manual.
    for (char c : option) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_TRUE(Mentions(usage, option)) << option;
    EXPECT_TRUE(Mentions(manual, roff)) << roff;
    EXPECT_TRUE(Mentions(readme, option)) << option;
  }
  // Each status is searched with the line start and the mark that follows it in that text: a space
  // in the usage, a line end after .B in the manual, a table bar in the README. Without the
  // closing mark the search for 1 would be satisfied by 130 or 143.
  for (const char* status :
       {"\n  0 ", "\n  1 ", "\n  2 ", "\n  3 ", "\n  130 ", "\n  143 ", "\n  129 "})
    EXPECT_NE(usage.find(status), std::string::npos) << status;
  for (const char* status :
       {"\n.B 0\n", "\n.B 1\n", "\n.B 2\n", "\n.B 3\n", "\n.B 130\n", "\n.B 143\n", "\n.B 129\n"})
    EXPECT_NE(manual.find(status), std::string::npos) << status;
  for (const char* status :
       {"\n| 0 |", "\n| 1 |", "\n| 2 |", "\n| 3 |", "\n| 130 |", "\n| 143 |", "\n| 129 |"})
    EXPECT_NE(readme.find(status), std::string::npos) << status;
}

// The program's name, the version and one line end make up the whole output, so a script can split
// it at the space.
TEST(OptionsTest, VersionComesFromTheProject) {
  EXPECT_EQ(VersionText(), std::string("vestrel-check ") + VESTREL_VERSION + "\n");
}

}  // namespace
}  // namespace vestrel::cli
