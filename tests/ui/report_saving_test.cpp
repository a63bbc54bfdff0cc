// Saving the window's report: the format a file name or the dialog's filter
// asks for, and a check's report saved through the window in the machine
// formats and as text, from the findings the window showed.
#include "ui/report_saving.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/temp_dir.h"
#include "ui/fake_dialogs.h"
#include "ui/main_window.h"
#include "ui/window_test_support.h"

namespace vestrel {
namespace {

using report::ReportFormat;

// The rows cover a known extension against a different filter, upper case, a name without
// extension that takes the filter's format, and two cases with no format at all: an unknown
// extension, and neither extension nor filter.
TEST(SavedReportFormatTest, TheExtensionWinsOverTheFilterWhichServesANameWithout) {
  struct Case {
    const char* path;
    const char* filter;
    // Empty when neither the name nor the filter gives a format.
    std::optional<ReportFormat> format;
    const char* saved;  ///< the name written
  };
  const Case cases[] = {
      {"r.json", "HTML (*.html *.htm)", ReportFormat::kJson, "r.json"},
      {"r.HTM", "", ReportFormat::kHtml, "r.HTM"},
      {"r.sarif", "", ReportFormat::kSarif, "r.sarif"},
      {"r.xml", "", ReportFormat::kJunit, "r.xml"},
      {"r.md", "", ReportFormat::kMarkdown, "r.md"},
      {"r.txt", "", ReportFormat::kText, "r.txt"},
      {"report", "SARIF (*.sarif)", ReportFormat::kSarif, "report.sarif"},
      {"report", "テキスト (*.txt)", ReportFormat::kText, "report.txt"},
      {"report.pdf", "", std::nullopt, "report.pdf"},
      {"report", "", std::nullopt, "report"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::optional<ReportFormat> format =
        SavedReportFormat(QString::fromUtf8(c.path), QString::fromUtf8(c.filter));
    EXPECT_EQ(format, c.format);
    // Without a format there is no extension to add and *format must not be read, so `saved` is
    // not compared in those rows. A name that already has an extension is kept: r.HTM does not
    // become r.HTM.html, while report becomes report.sarif.
    if (format) {
      EXPECT_EQ(WithReportExtension(QString::fromUtf8(c.path), *format),
                QString::fromUtf8(c.saved));
    }
  }
}

// The checked site and the saved files have separate directories, so a saved report does not
// become a file of the site, and the output directory can be tested for being empty.
class SaveThroughWindowTest : public ::testing::Test {
 protected:
  SaveThroughWindowTest() : form(tables, testing::DesignTextHeight) {
    site.Write("index.html", "<a href=\"a.html\">A</a>\n<a href=\"missing.html\">M</a>\n");
    site.Write("a.html", "");
    testing::ShowAndSettle(form);
  }

  void CheckSite() {
    // The open and the save dialog take their answer from the same field, so CheckSite and SaveAs
    // each set it just before they use it.
    dialogs.fileAnswer = QString::fromStdString(site.dir() + "index.html");
    QTest::mouseClick(&testing::Button(form, "Button2"), Qt::LeftButton);
    QTest::mouseClick(&testing::Button(form, "Button3"), Qt::LeftButton);
    testing::Settle();
    dialogs.messages.clear();  // the check's closing notice
  }

  /// Saves the report as `name` in the output directory; its path.
  std::string SaveAs(const std::string& name) {
    // The path is returned whether or not a file was written; the tests find that out by reading
    // it or by looking for it.
    const std::string path = out.dir() + name;
    dialogs.fileAnswer = QString::fromStdString(path);
    form.SaveReportAs();
    return path;
  }

  static std::string Read(const std::string& path) {
    // Binary mode keeps line ends as they were written. A file that cannot be opened gives an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  int SaveDialogsRun() const {
    // Counts by name because the list records the other dialogs as well.
    return static_cast<int>(
        std::count(dialogs.executed.begin(), dialogs.executed.end(), QStringLiteral("SaveDialog")));
  }

  testing::FakeDialogs dialogs;
  CheckTables tables;
  MainWindow form;
  vestrel::testing::TempDir site;
  vestrel::testing::TempDir out;
};

TEST_F(SaveThroughWindowTest, JsonAndHtmlHoldTheBrokenLinkTheWindowShowed) {
  CheckSite();
  // parse throws on empty or broken input, so a report that was not saved fails here. The site has
  // two links and a.html exists, which leaves one broken.
  const nlohmann::json json = nlohmann::json::parse(Read(SaveAs("report.json")));
  ASSERT_EQ(json["brokenLinks"].size(), 1u);
  EXPECT_EQ(json["brokenLinks"][0]["link"], "missing.html");

  // Saved from the same check, with no new one in between, so one check serves several formats.
  const std::string html = Read(SaveAs("report.html"));
  EXPECT_TRUE(html.starts_with("<!DOCTYPE html>")) << html.substr(0, 40);
  EXPECT_NE(html.find("missing.html"), std::string::npos);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SaveThroughWindowTest, TextIsTheReportAsShown) {
  CheckSite();
  const std::string text = Read(SaveAs("report.txt"));
  const QStringList shown = testing::ReportLines(testing::Report(form));
  // The lines are joined with newlines and the last one gets its own, so the file ends with a line
  // end.
  EXPECT_EQ(QString::fromUtf8(text.c_str()), shown.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// With no findings the window must not even ask for a name, which is why the number of save
// dialogs is checked as well as the files.
TEST_F(SaveThroughWindowTest, NothingToSaveBeforeACheckOrAfterClear) {
  SaveAs("before.json");
  CheckSite();
  QTest::mouseClick(&testing::Button(form, "Button6"), Qt::LeftButton);  // クリア
  SaveAs("cleared.json");
  EXPECT_EQ(SaveDialogsRun(), 0);
  EXPECT_FALSE(std::filesystem::exists(out.dir() + "before.json"));
  EXPECT_FALSE(std::filesystem::exists(out.dir() + "cleared.json"));
}

TEST_F(SaveThroughWindowTest, AFileThatCannotBeWrittenIsToldAndNothingIsLeft) {
  CheckSite();
  // The folder does not exist and must not be created for the sake of the report.
  const std::string path = SaveAs("no-such-folder/report.json");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("保存できません"));
  // The message names the full path, so the expected one is made absolute before the comparison.
  const std::string named = std::filesystem::absolute(path).string();
  EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromStdString(named)))
      << dialogs.messages[0].text.toStdString();
  // Neither the folder nor a half-written file may remain.
  EXPECT_TRUE(std::filesystem::is_empty(out.dir()));
}

}  // namespace
}  // namespace vestrel
