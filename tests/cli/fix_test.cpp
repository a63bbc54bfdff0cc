// --fix: the patch of the suggestions, applied with git apply and patch -p1
// to a copy of the site, then checked again; the bytes of a Shift-JIS page
// kept as they are around the values it rewrites; and with --verify, links
// that a scripted server on 127.0.0.1 moved permanently rewritten in the
// same patch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "run_process.h"
#include "support/temp_dir.h"
#include "verify/scripted_server.h"

namespace vestrel {
namespace {

namespace fs = std::filesystem;
using testing::Answer;
using testing::ProcessOptions;
using testing::Response;
using testing::RunProcess;
using testing::TempDir;

// Read in binary, so that line ends and bytes that are not UTF-8 arrive unchanged for comparison.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Checks the index.html in dir, which must end with a slash. --fragments is always given, because
// some of the fixes concern anchors, which would otherwise not be reported.
testing::ProcessResult Check(const std::string& dir, std::vector<std::string> args) {
  args.insert(args.begin(), {VESTREL_CHECK_PATH, "--lang", "en", "--fragments", "--no-unused"});
  args.push_back(dir + "index.html");
  return RunProcess(args);
}

/// The broken links' and missing fragments' values as written, of a check in JSON.
std::vector<std::string> FindingsOf(const std::string& dir) {
  // The exit status is not looked at, since findings alone make it 1. Output that is not JSON
  // makes the parser throw.
  const testing::ProcessResult run = Check(dir, {"--format", "json"});
  const nlohmann::json report = nlohmann::json::parse(run.out);
  std::vector<std::string> links;
  // All broken links come before all missing fragments, which gives the order that callers compare
  // with.
  for (const char* kind : {"brokenLinks", "missingFragments"})
    for (const auto& link : report[kind]) links.push_back(link["link"]);
  return links;
}

/// Copies the tree `from` into a new directory and returns it, ending with "/".
std::string CopyOf(const TempDir& from, const TempDir& into, const std::string& name) {
  // The copy must be new under its name: the tests use one name for each tool, so that no patch
  // meets a tree already changed.
  const std::string copy = into.dir() + name;
  fs::copy(from.dir(), copy, fs::copy_options::recursive);
  return copy + "/";
}

// Four links on the page have a fix: a name in the wrong case, an old extension, an anchor in the
// wrong case and a moved image. changelog.html exists only as a .gz and nowhere.html not at all,
// so these two must remain.
TEST(FixTest, ThePatchAppliedToACopyLeavesOnlyTheLinksWithoutAFix) {
  TempDir site;
  site.Write("index.html",
             "<html><body>\r\n"
             "<a href=\"Guide.html\">case</a> <a href='old.htm#top'>ext</a>\r\n"
             "<p>unchanged</p>\r\n"
             "<a href=\"guide.html#Intro\">anchor</a>\r\n"
             "<img src=\"sub/moved.png\" alt=\"moved\"><a href=\"changelog.html\">gz</a>\r\n"
             "<a href=\"nowhere.html\">none</a>\r\n"
             "</body></html>");  // no line end at the end
  // Its link has the wrong case too, so the patch has to cover a second file.
  site.Write("guide.html", "<h1 id=\"intro\">x</h1><a href=\"/Index.html\">home</a>\n");
  // The page has no element with the id top, but in HTML #top means the top of any document, so
  // the fixed link leaves no missing fragment.
  site.Write("old.html", "x");
  site.Write("img/moved.png", "x");
  site.Write("changelog.html.gz", "x");
  const std::string original = ReadFile(site.dir() + "index.html");

  // The patch and the copies are kept outside the site, so they are neither checked nor copied
  // with it.
  TempDir work;
  const std::string patch = work.dir() + "fix.diff";
  const testing::ProcessResult fix = Check(site.dir(), {"--fix", "--output", patch});
  // A suggested fix does not make a link whole, so the status still reports findings.
  EXPECT_EQ(fix.exitCode, 1) << fix.err;
  EXPECT_EQ(ReadFile(site.dir() + "index.html"), original) << "the site is never written";

  const std::string byGit = CopyOf(site, work, "git");
  ProcessOptions inCopy;
  // The patch names its files relative to the site's root, so the tool has to run there. git apply
  // needs no repository.
  inCopy.cwd = byGit;
  const testing::ProcessResult applied =
      RunProcess({"/usr/bin/env", "git", "apply", patch}, inCopy);
  ASSERT_EQ(applied.exitCode, 0) << applied.err << ReadFile(patch);
  EXPECT_EQ(FindingsOf(byGit), (std::vector<std::string>{"changelog.html", "nowhere.html"}));
  // Only the values differ: the carriage returns, the single quotes and the missing line end at
  // the end of the file are as before.
  EXPECT_EQ(ReadFile(byGit + "index.html"),
            "<html><body>\r\n"
            "<a href=\"guide.html\">case</a> <a href='old.html#top'>ext</a>\r\n"
            "<p>unchanged</p>\r\n"
            "<a href=\"guide.html#intro\">anchor</a>\r\n"
            "<img src=\"img/moved.png\" alt=\"moved\"><a href=\"changelog.html\">gz</a>\r\n"
            "<a href=\"nowhere.html\">none</a>\r\n"
            "</body></html>");

  const std::string byPatch = CopyOf(site, work, "patch");
  inCopy.cwd = byPatch;
  // -p1 takes off the first part of each path in the patch, which git apply does by default.
  const testing::ProcessResult patched =
      RunProcess({"/usr/bin/env", "patch", "-p1", "--quiet", "-i", patch}, inCopy);
  ASSERT_EQ(patched.exitCode, 0) << patched.out << patched.err;
  for (const char* page : {"index.html", "guide.html"})
    EXPECT_EQ(ReadFile(byPatch + page), ReadFile(byGit + page)) << page;
}

TEST(FixTest, AShiftJisPageKeepsItsBytesAndANameNowInUtf8IsWrittenAsEscapes) {
  TempDir site;
  // 資料 in Shift-JIS, and in UTF-8 for the directory that a move converted.
  const std::string sjis = "\x8E\x91\x97\xBF";
  const std::string utf8 = "\xE8\xB3\x87\xE6\x96\x99";
  // The first link has the right directory and a file name in the wrong case. The second names in
  // Shift-JIS a directory that exists only under its UTF-8 name.
  site.Write("index.html", "<meta charset=\"Shift_JIS\"><p>" + sjis + "</p>\n<a href=\"" + sjis +
                               "/Page.html\">" + sjis + "</a>\n<a href=\"" + sjis +
                               "2/x.html\">x</a>\n");
  site.Write(sjis + "/page.html", "x");
  site.Write(utf8 + "2/x.html", "x");
  const testing::ProcessResult fix = Check(site.dir(), {"--fix"});
  // A line starting with "+" is one the patch adds. Its Shift-JIS bytes, in the value and in the
  // text, must come through unconverted.
  EXPECT_NE(fix.out.find("+<a href=\"" + sjis + "/page.html\">" + sjis + "</a>\n"),
            std::string::npos)
      << fix.out;
  // Raw UTF-8 bytes would be misread in a page declared as Shift_JIS, so each byte is written as
  // an escape: E8 becomes %E8, and so on for all six.
  EXPECT_NE(fix.out.find("+<a href=\"%E8%B3%87%E6%96%992/x.html\">x</a>\n"), std::string::npos)
      << fix.out;

  TempDir work;
  const std::string patch = work.dir() + "fix.diff";
  // The temporary stream is closed at the end of this statement, so the patch is complete on disk
  // before git reads it.
  std::ofstream(patch, std::ios::binary) << fix.out;
  const std::string copy = CopyOf(site, work, "copy");
  ProcessOptions inCopy;
  inCopy.cwd = copy;
  ASSERT_EQ(RunProcess({"/usr/bin/env", "git", "apply", patch}, inCopy).exitCode, 0);
  EXPECT_EQ(FindingsOf(copy), std::vector<std::string>{});
  EXPECT_EQ(ReadFile(copy + "index.html"),
            "<meta charset=\"Shift_JIS\"><p>" + sjis + "</p>\n<a href=\"" + sjis + "/page.html\">" +
                sjis + "</a>\n<a href=\"%E8%B3%87%E6%96%992/x.html\">x</a>\n");
}

TEST(FixTest, WithoutAFixThePatchIsEmptyAndTheReportGoesElsewhere) {
  TempDir site;
  site.Write("index.html", "<a href=\"nowhere.html\">x</a>");
  TempDir work;
  // --fix takes standard output for the patch, so the report is sent to a file. With no fix to
  // suggest, the output is empty and not a patch without changes.
  const testing::ProcessResult run =
      Check(site.dir(), {"--fix", "--format", "json=" + work.dir() + "report.json"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(nlohmann::json::parse(ReadFile(work.dir() + "report.json"))["brokenLinks"].size(), 1u);
}

TEST(FixTest, WithVerifyPermanentRedirectsAreRewrittenInTheSamePatch) {
  testing::ScriptedServer server;
  // Location needs the server's full address, which is built here when the handler is set up.
  const auto redirect = [&](int status, const char* to) {
    return Answer(Response(status, "", "Location: " + server.Url(to) + "\r\n"));
  };
  server.Handle("/old", redirect(301, "/new"));
  server.Handle("/old8", redirect(308, "/new"));
  server.Handle("/temp", redirect(302, "/new"));
  server.Handle("/new", Answer(Response(200, "")));
  TempDir site;
  // The third line holds a local fix and a moved link together, so both edits have to end up in
  // one changed line. The fragment #part is not in the redirect's target and must be carried over.
  const std::string page = "<a href=\"" + server.Url("/old") + "#part\">301</a>\n" + "<a href=\"" +
                           server.Url("/temp") + "\">302</a>\n" +
                           "<a href=\"Guide.html\">case</a> <a href='" + server.Url("/old8") +
                           "'>308</a>\n";
  site.Write("index.html", page);
  site.Write("guide.html", "x");

  TempDir work;
  const std::string patch = work.dir() + "fix.diff";
  const testing::ProcessResult fix = Check(site.dir(), {"--verify", "--fix", "--output", patch});
  EXPECT_EQ(fix.exitCode, 1) << fix.err;  // the broken link; moved links change no status
  // No edit may have been dropped from the patch.
  EXPECT_EQ(fix.err.find("--fix: left out"), std::string::npos) << fix.err;
  const std::string copy = CopyOf(site, work, "copy");
  ProcessOptions inCopy;
  inCopy.cwd = copy;
  const testing::ProcessResult applied =
      RunProcess({"/usr/bin/env", "git", "apply", patch}, inCopy);
  ASSERT_EQ(applied.exitCode, 0) << applied.err << ReadFile(patch);
  // The 301 and the 308 are permanent and rewritten, while the 302 keeps its address because its
  // move is temporary.
  EXPECT_EQ(ReadFile(copy + "index.html"), "<a href=\"" + server.Url("/new") + "#part\">301</a>\n" +
                                               "<a href=\"" + server.Url("/temp") + "\">302</a>\n" +
                                               "<a href=\"guide.html\">case</a> <a href='" +
                                               server.Url("/new") + "'>308</a>\n");
}

// The page has no links, so the status 2 comes from the combination of options and not from a
// finding.
TEST(FixTest, FixHttpsNeedsTheHttpsFormsAsked) {
  TempDir site;
  site.Write("index.html", "x");
  const testing::ProcessResult run = Check(site.dir(), {"--fix", "--fix-https"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("--fix-https needs --suggest-https"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vestrel
