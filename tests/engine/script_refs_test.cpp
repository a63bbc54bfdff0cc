// What the scripts pages load name, in the full reading: the files they name
// are used and pages among them scanned, a name of no file is no finding,
// and the generators' indexes are followed by the names their scripts build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/root_page.h"
#include "engine/site_check.h"
#include "support/recorded_findings.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

using testing::RecordedFindings;
using testing::TempDir;
using Lines = std::vector<std::string>;

struct Outcome {
  Lines unused;
  Lines broken;
  int32_t pagesScanned = 0;
};

class ScriptRefsTest : public ::testing::Test {
 protected:
  /// Checks the site from index.html, in the full reading.
  Outcome Check(bool scriptRefs, int32_t threads = 1) {
    CheckTables tables;
    SilentNotices notices;
    CheckProgress progress;
    RecordedFindings findings;
    CheckOptions options;
    options.scan = ScanMode::kFull;
    options.scriptRefs = scriptRefs;
    options.threads = threads;
    EXPECT_EQ(SelectRootPage(tables, site.dir() + "index.html", notices, [] {}), RootPage::kReady);
    const CheckSummary summary = CheckSite(tables, options, findings, notices, progress);
    Outcome outcome;
    for (const std::string& file : findings.unusedFiles) outcome.unused.push_back(Relative(file));
    for (const std::string& dir : findings.unusedDirs) outcome.unused.push_back(Relative(dir));
    for (const LinkFinding& link : findings.broken)
      outcome.broken.push_back(Relative(link.page) + ":" + Relative(link.target));
    outcome.pagesScanned = summary.pagesScanned;
    return outcome;
  }

  std::string Relative(std::string_view path) const {
    return std::string(path.starts_with(site.dir()) ? path.substr(site.dir().size()) : path);
  }

  TempDir site;
};

TEST_F(ScriptRefsTest, FilesAScriptNamesAreUsedAndPagesAmongThemScanned) {
  site.Write("index.html", "<script src=\"js/app.js\"></script>\n");
  // "data/list.json" stands beside the page, "icons.png" beside the script;
  // "gone.html" names no file, "Main Page" and "data/" name none by extension.
  site.Write("js/app.js",
             "// load('js/commented.js')\n"
             "fetch('data/list.json'); img.src = 'icons.png';\n"
             "open(\"pages/more.html#top\"); open('gone.html'); title = 'Main Page';\n"
             "load(`${base}/computed.js`); dir = 'data/';\n");
  site.Write("js/icons.png", "");
  site.Write("js/commented.js", "");
  site.Write("js/computed.js", "");
  site.Write("data/list.json", "[\"../js/from-data.js\"]");
  site.Write("js/from-data.js", "");
  site.Write("pages/more.html", "<a href=\"missing.html\">x</a>\n");
  site.Write("unrelated.png", "");

  const Outcome on = Check(true);
  EXPECT_EQ(on.unused, (Lines{"unrelated.png", "js/commented.js", "js/computed.js"}));
  // The page a script names is scanned; the names of no file are no finding.
  EXPECT_EQ(on.broken, Lines{"pages/more.html:pages/missing.html"});
  // Scripts are read, not counted as pages.
  EXPECT_EQ(on.pagesScanned, 2);

  const Outcome off = Check(false);
  EXPECT_EQ(off.unused,
            (Lines{"unrelated.png", "data/list.json", "js/commented.js", "js/computed.js",
                   "js/from-data.js", "js/icons.png", "pages/more.html", "data/", "pages/"}));
  EXPECT_TRUE(off.broken.empty());
}

TEST_F(ScriptRefsTest, DoxygenNavigationTreeAndSearchSections) {
  site.Write("index.html",
             "<script src=\"navtreedata.js\"></script><script src=\"navtree.js\"></script>\n"
             "<script src=\"search/searchdata.js\"></script>\n");
  site.Write("navtree.js", "getScript(relpath+'navtreeindex'+i, f);\n");
  site.Write("navtreedata.js",
             "var NAVTREE = [ [ \"lib\", \"index.html\", [\n"
             "  [ \"Modules\", \"modules.html\", \"modules\" ] ] ] ];\n"
             "var NAVTREEINDEX = [ \"a1.html\" ];\n");
  site.Write("navtreeindex0.js", "var NAVTREEINDEX0 = { \"a1.html#x\":[0] };\n");
  site.Write("modules.js", "var modules = [ [ \"Group\", \"group1.html\", \"group1\" ] ];\n");
  site.Write("group1.js", "var group1 = [ [ \"f\", \"a2.html#f\", null ] ];\n");
  site.Write("modules.html", "");
  site.Write("group1.html", "");
  site.Write("a1.html", "");
  site.Write("a2.html", "");
  site.Write("search/searchdata.js", "var indexSectionNames = { 0: \"all\" };\n");
  site.Write("search/all_0.js", "var searchData=[['a',['../a3.html',1,'']]];\n");
  site.Write("search/all_0.html", "<script src=\"all_0.js\"></script>\n");
  site.Write("search/nomatches.html", "");
  site.Write("search/notes.txt", "");
  site.Write("a3.html", "");
  site.Write("a00001.map", "");

  EXPECT_EQ(Check(true).unused, (Lines{"a00001.map", "search/notes.txt"}));
}

TEST_F(ScriptRefsTest, JavadocAndSphinxSearchIndexes) {
  // javadoc's script.js loads its indexes relative to the site's root, where it stands.
  site.Write("script.js", "createElem(doc, tag, 'tag-search-index.js');\n");
  site.Write("tag-search-index.js", "tagSearchIndex = [{\"l\":\"x\",\"u\":\"doc-files/a.html\"}]");
  site.Write("doc-files/a.html", "");
  site.MakeDir("api");
  site.Write("api/search.html", "<script src=\"searchindex.js\"></script>\n");
  site.Write("api/index.html", "<a href=\"search.html\">s</a>\n");
  site.Write("api/searchindex.js",
             "Search.setIndex({\"docnames\":[\"intro\"],\"filenames\":[\"intro.rst\"]})");
  site.Write("api/intro.html", "");
  site.Write("api/_sources/intro.rst.txt", "");
  site.Write("api/_sources/old.rst.txt", "");
  site.Write("index2.html", "<a href=\"api/index.html\">api</a>\n");
  site.Write("index.html", "<script src=\"script.js\"></script><a href=\"api/\">api</a>\n");

  EXPECT_EQ(Check(true).unused, (Lines{"index2.html", "api/_sources/old.rst.txt"}));
}

// The scripts are read by the pipeline with the pages: what they use is the
// same whatever the number of threads.
TEST_F(ScriptRefsTest, TheSameForEveryNumberOfThreads) {
  std::string index;
  for (int i = 0; i < 40; ++i) {
    const std::string n = std::to_string(i);
    index += "<script src=\"s" + n + ".js\"></script><a href=\"p" + n + ".html\">p</a>\n";
    site.Write("s" + n + ".js",
               "load('p" + std::to_string((i + 7) % 40) + ".html', 'x" + n + ".png')");
    site.Write("p" + n + ".html", "<a href=\"gone" + n + ".html\">g</a>\n");
    if (i % 3 == 0) site.Write("x" + n + ".png", "");
    site.Write("y" + n + ".png", "");
  }
  site.Write("index.html", index);
  const Outcome one = Check(true, 1);
  for (const int32_t threads : {2, 4, 8}) {
    const Outcome many = Check(true, threads);
    EXPECT_EQ(many.unused, one.unused) << threads;
    EXPECT_EQ(many.broken, one.broken) << threads;
  }
}

}  // namespace
}  // namespace vestrel
