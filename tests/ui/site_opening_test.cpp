// Opening a site without the open dialog: the program's argument and a drop
// on the window choose the root page as the file button does; the open
// dialog's filters and the directory it starts in.
#include "ui/site_opening.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "support/temp_dir.h"
#include "ui/fake_dialogs.h"
#include "ui/main_window.h"
#include "ui/window_test_support.h"

namespace vestrel {
namespace {

using testing::Button;
using testing::Child;
using testing::DesignTextHeight;

// The site has a top index page and a folder sub holding an index page beside an ordinary one, so
// a test can tell a folder's index page from a page named outright. The tables are a member while
// each window is a local of its test, so they can still be read after a window is gone.
class SiteOpeningTest : public ::testing::Test {
 protected:
  SiteOpeningTest() {
    site.Write("index.html", "<a href=\"a.html\">A</a>\n");
    site.Write("sub/index.htm", "");
    site.Write("sub/page.html", "");
  }

  /// Sends a drag of `urls` onto the window, then its drop; whether the drag
  /// was taken.
  bool Drop(MainWindow& form, const QList<QUrl>& urls) {
    // Both events carry a pointer to this local object, so it has to live until the drop has been
    // sent.
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &enter);
    // A window that refuses the drag is sent no drop, so false covers both a refused drag and an
    // unaccepted drop.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &drop);
    testing::Settle();
    return drop.isAccepted();
  }

  // The site's directory ends in a slash, so the relative path is given without a leading one.
  QUrl Local(const std::string& relative) {
    return QUrl::fromLocalFile(QString::fromStdString(site.dir() + relative));
  }

  testing::FakeDialogs dialogs;
  CheckTables tables;
  vestrel::testing::TempDir site;
};

TEST_F(SiteOpeningTest, TheArgumentIsAFullPathOrNothing) {
  EXPECT_EQ(RootPageArgument({QStringLiteral("vestrel")}), "");
  EXPECT_EQ(RootPageArgument({QStringLiteral("vestrel"), QString()}), "");
  EXPECT_EQ(RootPageArgument({QStringLiteral("vestrel"), QString::fromStdString(site.dir())}),
            site.dir());
  // A relative argument is completed from the current directory. Nothing here creates the file, so
  // the path is built without the page having to exist, and its Japanese name must come through in
  // the file system's encoding.
  const std::string relative =
      RootPageArgument({QStringLiteral("vestrel"), QStringLiteral("x/トップ.html")});
  EXPECT_EQ(relative, QFile::encodeName(QDir::currentPath()).toStdString() + "/x/トップ.html");
}

TEST_F(SiteOpeningTest, ADirectoryStandsForItsFirstIndexPage) {
  EXPECT_EQ(RootPageOf(site.dir(), DefaultIndexFiles()), site.dir() + "index.html");
  // Given without a closing slash, the folder still yields a well-formed path. It holds index.htm
  // but no index.html, so a later name in the list of index files is found.
  EXPECT_EQ(RootPageOf(site.dir() + "sub", DefaultIndexFiles()), site.dir() + "sub/index.htm");
  // Without an index page the folder's path comes back as it was given, with no slash added.
  site.Write("empty/x.txt", "");
  EXPECT_EQ(RootPageOf(site.dir() + "empty", DefaultIndexFiles()), site.dir() + "empty")
      << "judged as not HTML";
  EXPECT_EQ(RootPageOf(site.dir() + "sub/page.html", DefaultIndexFiles()),
            site.dir() + "sub/page.html");
  EXPECT_EQ(RootPageOf("", DefaultIndexFiles()), "");
}

TEST_F(SiteOpeningTest, OpeningTheArgumentChoosesTheRootPageAsTheFileButtonDoes) {
  MainWindow form(tables, DesignTextHeight);
  testing::ShowAndSettle(form);
  // The argument is still the bare directory at this point; the index page is looked up within
  // OpenSite.
  form.OpenSite(RootPageArgument({QStringLiteral("vestrel"), QString::fromStdString(site.dir())}));
  EXPECT_EQ(tables.rootPage, site.dir() + "index.html");
  EXPECT_EQ(Child<QLabel>(form, "Label2").text(),
            QString::fromStdString(site.dir() + "index.html"));
  EXPECT_TRUE(Button(form, "Button3").isEnabled());
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(dialogs.executed.empty()) << "no dialog asked";
}

TEST_F(SiteOpeningTest, DroppingAPageOrAFolderOpensIt) {
  MainWindow form(tables, DesignTextHeight);
  testing::ShowAndSettle(form);
  EXPECT_TRUE(form.acceptDrops());
  ASSERT_TRUE(Drop(form, {Local("sub/page.html")}));
  EXPECT_EQ(tables.rootPage, site.dir() + "sub/page.html");
  EXPECT_TRUE(Button(form, "Button3").isEnabled());
  // The web address comes first and is passed over for the local folder behind it. The drop also
  // replaces the page chosen by the one before: sub/page.html gives way to sub/index.htm.
  ASSERT_TRUE(Drop(form, {QUrl(QStringLiteral("https://example.com/")), Local("sub")}));
  EXPECT_EQ(tables.rootPage, site.dir() + "sub/index.htm");
  EXPECT_FALSE(Drop(form, {QUrl(QStringLiteral("https://example.com/"))})) << "nothing local";
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SiteOpeningTest, NothingIsTakenWhileTheFileButtonIsDisabled) {
  MainWindow form(tables, DesignTextHeight);
  // Starting from the window's present states changes the file button alone.
  ButtonStates states = form.buttons();
  states.choose = false;
  form.ShowButtons(states);
  // The page exists and would otherwise open, so the refusal comes from the disabled button.
  EXPECT_FALSE(Drop(form, {Local("index.html")}));
  EXPECT_TRUE(tables.rootPage.empty());
}

TEST_F(SiteOpeningTest, TheOpenDialogFiltersHtmlFirstAndStartsInTheLastDirectory) {
  {
    // The block destroys this window before the next one is built, so the directory can only reach
    // the second window through something kept outside the first.
    MainWindow form(tables, DesignTextHeight);
    const auto& dialog = Child<QFileDialog>(form, "OpenDialog1");
    EXPECT_EQ(dialog.nameFilters(),
              (QStringList{QStringLiteral("HTML ファイル (*.html *.htm *.shtml)"),
                           QStringLiteral("すべてのファイル (*)")}));
    dialogs.fileAnswer = QString::fromStdString(site.dir() + "sub/page.html");
    QTest::mouseClick(&Button(form, "Button2"), Qt::LeftButton);
    // Qt gives the directory without a closing slash, so one is added to compare it with the
    // site's path.
    EXPECT_EQ(dialog.directory().absolutePath() + QLatin1Char('/'),
              QString::fromStdString(site.dir() + "sub/"));
  }
  // The next run's window remembers it.
  MainWindow next(tables, DesignTextHeight);
  EXPECT_EQ(Child<QFileDialog>(next, "OpenDialog1").directory().absolutePath() + QLatin1Char('/'),
            QString::fromStdString(site.dir() + "sub/"));
}

}  // namespace
}  // namespace vestrel
