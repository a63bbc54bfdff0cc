// The settings: the arguments they stand for, and the settings dialog's
// effect on the window's checks — the reading, fragments, exclusions, the
// capacities, the site's own vestrel.toml under the command line's trust
// rules — and that they are kept for the next run.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include "support/temp_dir.h"
#include "ui/check_settings.h"
#include "ui/fake_dialogs.h"
#include "ui/main_window.h"
#include "ui/settings_dialog.h"
#include "ui/window_test_support.h"

namespace vestrel {
namespace {

using testing::Child;

/// Every test starts from the defaults and leaves none of its settings.
class ScratchSettings {
 public:
  ScratchSettings() { Clear(); }
  ~ScratchSettings() { Clear(); }

 private:
  static void Clear() {
    // Removing the group takes every key below it as well. The QSettings object is a temporary, so
    // the change is written out when it is destroyed at the end of this statement.
    QSettings(QStringLiteral("vestrel"), QStringLiteral("vestrel")).remove("check");
  }
};

// The reading and the page are passed even for the defaults, the page last; every other argument
// appears only when its setting was changed. List values are joined with commas.
TEST(SettingsArgumentsTest, OnlyWhatDiffersFromTheDefaultsIsAsked) {
  CheckSettings changed;
  changed.fullReading = true;
  changed.fragments = true;
  changed.suggestions = true;
  // Begins with a dash on purpose: the pattern has to be tied to its option with an equals sign,
  // or it could be taken for an option itself.
  changed.excludeLinks = {QStringLiteral("-x*")};
  changed.indexFiles = {QStringLiteral("default.htm"), QStringLiteral("index.html")};
  changed.perHost = 4;
  changed.accept = QStringLiteral("200-299,403");
  struct Case {
    const char* name;
    CheckSettings settings;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"defaults", CheckSettings{}, {"--scan=classic", "/s/index.html"}},
      {"changed",
       changed,
       {"--scan=full", "--fragments", "--suggest", "--exclude=-x*",
        "--index-files=default.htm,index.html", "--per-host=4", "--accept=200-299,403",
        "/s/index.html"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SettingsArguments(c.settings, "/s/index.html"), c.args);
  }
}

TEST(SettingsErrorTest, NamesWhatCannotBeTaken) {
  CheckSettings badPattern;
  // An opening bracket that is not closed makes this regular expression invalid.
  badPattern.excludeLinks = {QStringLiteral("re:(")};
  CheckSettings noDir;
  noDir.rootDir = QStringLiteral("/no/such/directory/here");
  // An empty text means that the settings can be used; otherwise the text tells the user what is
  // wrong, down to the directory's name.
  EXPECT_EQ(SettingsError(CheckSettings{}), "");
  EXPECT_NE(SettingsError(badPattern), "");
  EXPECT_NE(SettingsError(noDir).find("/no/such/directory/here"), std::string::npos);
}

// The page holds one link to an anchor that exists, one to an anchor that does not, and one to a
// missing file, so each test can tell the three apart.
class SettingsThroughWindowTest : public ::testing::Test {
 protected:
  SettingsThroughWindowTest() : form(tables, testing::DesignTextHeight) {
    site.Write("index.html",
               "<a href=\"a.html#here\">A</a>\n<a href=\"a.html#nowhere\">B</a>\n"
               "<a href=\"missing.html\">M</a>\n");
    site.Write("a.html", "<p id=\"here\">\n");
    testing::ShowAndSettle(form);
  }

  /// Opens the settings, lets `change` set its controls and accepts it.
  void ChangeSettings(const std::function<void(SettingsDialog&)>& change) {
    // Runs while the dialog is up, in place of a user. It holds `change` by reference, and for a
    // dialog of another class the cast would throw, so it is taken away again once the settings
    // are closed.
    dialogs.whileShown = [&](QDialog& dialog) {
      auto& settings = dynamic_cast<SettingsDialog&>(dialog);
      change(settings);
      settings.accept();
    };
    form.ShowSettings();
    dialogs.whileShown = nullptr;
  }

  void Choose(const std::string& page) {
    dialogs.fileAnswer = QString::fromStdString(page);
    QTest::mouseClick(&testing::Button(form, "Button2"), Qt::LeftButton);
    testing::Settle();
  }

  QStringList Check() {
    dialogs.messages.clear();
    // The report grows from check to check. The count before the click lets Check return only the
    // new lines, or an empty list when no check ran.
    const int start = testing::Report(form).Count();
    QTest::mouseClick(&testing::Button(form, "Button3"), Qt::LeftButton);
    testing::Settle();
    return testing::ReportLines(testing::Report(form)).mid(start);
  }

  static bool Mentions(const QStringList& lines, const char* text) {
    // Joined with newlines so that a text ending in one matches only at the end of a line.
    return lines.join('\n').contains(QString::fromUtf8(text));
  }

  // Declared first, so old settings are gone before the window is built and reads them, and the
  // new ones are removed after it is destroyed.
  ScratchSettings scratch;
  testing::FakeDialogs dialogs;
  CheckTables tables;
  MainWindow form;
  vestrel::testing::TempDir site;
};

TEST_F(SettingsThroughWindowTest, FullReadingAndFragmentsFindTheMissingAnchor) {
  Choose(site.dir() + "index.html");
  // The same site under the default reading, to show that the anchor is found because of the
  // settings and not in any case.
  EXPECT_FALSE(Mentions(Check(), "#nowhere"));
  ChangeSettings([](SettingsDialog& d) {
    Child<QRadioButton>(d, "Full").setChecked(true);
    Child<QCheckBox>(d, "Fragments").setChecked(true);
  });
  // The box on the main window and the choice in the dialog stand for one setting, so accepting
  // the dialog has to move the box too.
  EXPECT_TRUE(Child<QCheckBox>(form, "FullScanBox").isChecked()) << "kept in step";
  const QStringList report = Check();
  EXPECT_TRUE(Mentions(report, "リンク先に無いアンカ－のチェック"));
  EXPECT_TRUE(Mentions(report, "a.html#nowhere"));
  EXPECT_FALSE(Mentions(report, "a.html#here\n"));
}

TEST_F(SettingsThroughWindowTest, WithSuggestionsABrokenLineIsFollowedByItsLikelyFix) {
  // Differs from the link's target only in the case of its first letter. On a file system that
  // tells case apart the link stays broken, and this file is the likely fix.
  site.Write("Missing.html", "");
  Choose(site.dir() + "index.html");
  const QStringList without = Check();
  EXPECT_FALSE(Mentions(without, "候補"));
  ChangeSettings([](SettingsDialog& d) { Child<QCheckBox>(d, "Suggestions").setChecked(true); });
  const QStringList with = Check();
  // Searching a string list with a regular expression matches whole entries, hence the .* on both
  // sides. The match respects case, so the suggestion line with Missing.html is not taken for the
  // broken one.
  const qsizetype broken = with.indexOf(QRegularExpression(QStringLiteral(".*missing\\.html.*")));
  ASSERT_GE(broken, 0) << with.join('\n').toStdString();
  // The suggestion is looked for on the next line, so there has to be one.
  ASSERT_LT(broken + 1, with.size());
  EXPECT_TRUE(with[broken + 1].contains(QStringLiteral("候補: Missing.html")))
      << with[broken + 1].toStdString();
}

TEST_F(SettingsThroughWindowTest, AnExcludedLinkIsNotReported) {
  Choose(site.dir() + "index.html");
  // Shows first that the link is reported without the exclusion; otherwise the second check would
  // prove nothing.
  EXPECT_TRUE(Mentions(Check(), "missing.html"));
  ChangeSettings([](SettingsDialog& d) {
    Child<QPlainTextEdit>(d, "ExcludeLinks").setPlainText("missing.*");
  });
  EXPECT_FALSE(Mentions(Check(), "missing.html"));
}

// The dialog is accepted and not cancelled, so the window itself has to turn the settings down. It
// says why and keeps the old ones.
TEST_F(SettingsThroughWindowTest, SettingsThatCannotBeTakenAreToldAndNotKept) {
  ChangeSettings(
      [](SettingsDialog& d) { Child<QPlainTextEdit>(d, "ExcludeLinks").setPlainText("re:("); });
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("チェックできません"));
  EXPECT_TRUE(form.settings().excludeLinks.isEmpty());
}

TEST_F(SettingsThroughWindowTest, WithoutCapacitiesASiteOfTenThousandAndOneFilesIsChecked) {
  vestrel::testing::TempDir big;
  big.Write("index.html", "<a href=\"f0.txt\">0</a>\n");
  // f0.txt to f9999.txt are 10000 files, and index.html makes them 10001, one more than ten
  // thousand.
  for (int i = 0; i < 10000; ++i) big.Write("f" + std::to_string(i) + ".txt", "");
  Choose(big.dir() + "index.html");
  ASSERT_FALSE(dialogs.messages.empty()) << "refused at the designed capacity";
  dialogs.messages.clear();

  // The page is not chosen again after this: accepting the settings alone has to read the site
  // anew.
  ChangeSettings([](SettingsDialog& d) { Child<QCheckBox>(d, "Capacities").setChecked(false); });
  EXPECT_EQ(tables.inventory.files.size(), 10001) << "taken again without capacities";
  const QStringList report = Check();
  // Only f0.txt is linked from the page. The last file appearing in the report shows that the list
  // was not cut short.
  EXPECT_TRUE(Mentions(report, "f9999.txt")) << "listed as unused";
}

TEST_F(SettingsThroughWindowTest, TheSitesOwnFileShapesTheReadingButCannotWrite) {
  site.Write("vestrel.toml", "exclude = [\"missing.*\"]\n");
  Choose(site.dir() + "index.html");
  EXPECT_FALSE(Mentions(Check(), "missing.html"));

  // Replaces the first file. The page is not chosen again, so the check itself has to read the
  // site's file each time.
  site.Write("vestrel.toml", "output = \"/tmp/written-by-the-site\"\n");
  const QStringList report = Check();
  // Check empties the messages before it clicks, so the one counted here comes from this check. It
  // names the file, the line and the key that was refused.
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("vestrel.toml:1: output")));
  EXPECT_TRUE(report.isEmpty()) << "no check ran";
}

TEST_F(SettingsThroughWindowTest, AcceptedSettingsAreKeptForTheNextRun) {
  ChangeSettings([](SettingsDialog& d) {
    Child<QCheckBox>(d, "Orphans").setChecked(true);
    Child<QLineEdit>(d, "IndexFiles").setText("default.htm, index.html");
  });
  // A second window with tables of its own shares nothing with the first but the stored settings,
  // so it stands for the next run of the program.
  CheckTables otherTables;
  MainWindow next(otherTables, testing::DesignTextHeight);
  EXPECT_TRUE(next.settings().orphans);
  // The space after the comma in the text typed above is not part of the second name.
  EXPECT_EQ(next.settings().indexFiles,
            (QStringList{QStringLiteral("default.htm"), QStringLiteral("index.html")}));
}

TEST_F(SettingsThroughWindowTest, TheIndexFilesNameTheRootPageOfAFolderOpened) {
  // index.html is there as well, so the order of the names decides: start.html comes first in the
  // list and is taken.
  site.Write("start.html", "");
  ChangeSettings([](SettingsDialog& d) {
    Child<QLineEdit>(d, "IndexFiles").setText("start.html, index.html");
  });
  form.OpenSite(site.dir());
  EXPECT_EQ(tables.rootPage, site.dir() + "start.html");
}

TEST_F(SettingsThroughWindowTest, CancelChangesNothing) {
  // Changes a control before rejecting, so there is something to throw away. Unlike the callback
  // in ChangeSettings it captures nothing and may stay set until the test ends.
  dialogs.whileShown = [](QDialog& dialog) {
    Child<QCheckBox>(dialog, "Orphans").setChecked(true);
    dialog.reject();
  };
  form.ShowSettings();
  // The stored settings were cleared before the window was built, so unchanged settings are the
  // defaults.
  EXPECT_EQ(form.settings(), CheckSettings{});
}

}  // namespace
}  // namespace vestrel
