// The window as a user sees it: every control whole inside the window at its
// designed size and at other densities, no stray caption when it widens, the
// open dialog's completer gone once the dialog accepts, and a second check's
// report shown from its start.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "support/temp_dir.h"
#include "ui/fake_dialogs.h"
#include "ui/main_window.h"
#include "ui/report_view.h"
#include "ui/window_test_support.h"

namespace vestrel {
namespace {

using testing::Button;
using testing::Child;
using testing::DesignTextHeight;

class WindowLayoutTest : public ::testing::TestWithParam<int> {
 protected:
  CheckTables tables;
};

TEST_P(WindowLayoutTest, EveryControlLiesWithinTheWindowAtTheDesignedSize) {
  MainWindow form(tables, GetParam());
  testing::ShowAndSettle(form);
  for (const QWidget* child : form.findChildren<QWidget*>()) {
    if (child->isWindow() || !child->isVisible()) continue;
    SCOPED_TRACE(child->objectName().toStdString());
    const QRect bounds(child->mapTo(&form, QPoint(0, 0)), child->size());
    EXPECT_TRUE(form.rect().contains(bounds))
        << bounds.x() << "," << bounds.y() << " " << bounds.width() << "x" << bounds.height();
  }
  // A check box shows its whole caption only when it is as wide as it asks.
  for (const QCheckBox* box : form.findChildren<QCheckBox*>()) {
    if (box->objectName() != QStringLiteral("FullScanBox")) continue;
    EXPECT_GE(box->width(), box->sizeHint().width());
  }
}

// 96 and 120 pixels per inch, and 1.5 times the design's.
INSTANTIATE_TEST_SUITE_P(TextHeights, WindowLayoutTest, ::testing::Values(12, 15, 23));

/// The strip's pixels outside its controls, as painted alone.
QImage StripBackground(QWidget& strip) {
  QImage image(strip.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  strip.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  QPainter painter(&image);
  for (const QWidget* child : strip.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    painter.fillRect(child->geometry(), Qt::white);
  return image;
}

TEST(WindowCaptionTest, TheButtonStripsCaptionStaysHiddenAtAnyWidth) {
  CheckTables tables;
  MainWindow form(tables, DesignTextHeight);
  testing::ShowAndSettle(form);
  QWidget& strip = Child(form, "Panel2");
  const QImage designed = StripBackground(strip);
  for (const int width : {888, 1000, 1100, 1300, 1600}) {
    SCOPED_TRACE(width);
    form.resize(width, form.height());
    testing::Settle();
    const QImage image = StripBackground(strip);
    // Beyond the frame's edges nothing but the background colour shows.
    const QRgb background = designed.pixel(designed.width() / 4, 4);
    int drawn = 0;
    for (int y = 3; y < image.height() - 3; ++y)
      for (int x = 3; x < image.width() - 3; ++x) {
        const QRgb pixel = image.pixel(x, y);
        drawn += pixel != background && pixel != qRgb(255, 255, 255);
      }
    EXPECT_EQ(drawn, 0);
  }
}

TEST(OpenDialogTest, TheCompletersPopupClosesWhenTheDialogAccepts) {
  CheckTables tables;
  vestrel::testing::TempDir site;
  site.Write("index.html", "");
  site.Write("index2.html", "");
  MainWindow form(tables, DesignTextHeight);
  testing::ShowAndSettle(form);
  auto& dialog = Child<QFileDialog>(form, "OpenDialog1");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setDirectory(QString::fromStdString(site.dir()));
  dialog.open();
  (void)QTest::qWaitForWindowExposed(&dialog);
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  ASSERT_NE(name->completer(), nullptr);
  name->setFocus();
  QTest::keyClicks(name, QStringLiteral("ind"));
  // The dialog's file system model lists the directory on a thread of its
  // own: the names may come after the typing, so completion is asked for
  // again until they are there.
  QCompleter* completer = name->completer();
  QWidget* popup = completer->popup();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        if (!popup->isVisible()) completer->complete();
        return popup->isVisible();
      },
      30000))
      << "the completer offers the two pages";
  dialog.selectFile(QString::fromStdString(site.dir() + "index.html"));
  QMetaObject::invokeMethod(&dialog, "accept");
  testing::Settle();
  EXPECT_FALSE(popup->isVisible());
}

TEST(SecondCheckTest, TheViewShowsTheStartOfTheNewReport) {
  testing::FakeDialogs dialogs;
  CheckTables tables;
  vestrel::testing::TempDir site;
  std::string page;
  for (int i = 0; i < 200; ++i) page += "<a href=\"gone" + std::to_string(i) + ".html\">x</a>\n";
  site.Write("index.html", page);
  MainWindow form(tables, DesignTextHeight);
  testing::ShowAndSettle(form);
  dialogs.fileAnswer = QString::fromStdString(site.dir() + "index.html");
  QTest::mouseClick(&Button(form, "Button2"), Qt::LeftButton);
  QTest::mouseClick(&Button(form, "Button3"), Qt::LeftButton);
  testing::Settle();
  ReportView& report = testing::Report(form);
  const int secondStart = report.Count();
  QTest::mouseClick(&Button(form, "Button3"), Qt::LeftButton);
  testing::Settle();
  ASSERT_GT(report.Count(), secondStart);
  EXPECT_EQ(report.verticalScrollBar()->value(), secondStart);
  EXPECT_EQ(report.textCursor().blockNumber(), secondStart);
}

}  // namespace
}  // namespace vestrel
