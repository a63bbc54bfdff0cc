// The external-link buttons clicked through the real main window, against a
// server on 127.0.0.1 that the test starts.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "external/scripted_server.h"
#include "support/temp_dir.h"
#include "ui/fake_dialogs.h"
#include "ui/main_window.h"
#include "ui/status_bar.h"
#include "ui/window_test_support.h"

namespace vestrel {
namespace {

using testing::LineColor;

class ExternalThroughWindowTest : public ::testing::Test {
 protected:
  ExternalThroughWindowTest() : form(tables.state, testing::DesignTextHeight) {
    server.Handle("/ok", testing::Answer(testing::Response(200, "fine")));
    server.Handle("/slow", [](const testing::ReceivedRequest&, testing::Reply& reply) {
      reply.WaitForClientClose();
    });
    testing::ShowAndSettle(form);
  }

  void CheckSiteLinkingTo(const std::vector<std::string>& paths) {
    std::string page;
    for (const std::string& path : paths) page += "<a href=\"" + server.Url(path) + "\">x</a>\n";
    dialogs.fileAnswer = QString::fromStdString(site.Write("index.html", page));
    Click(form.Button2);
    Click(form.Button3);
  }

  void Click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    testing::Settle();
  }

  int ReportLineWith(const QString& text) {
    for (int i = 0; i < form.Memo1().Count(); ++i) {
      if (form.Memo1().LineText(i).contains(text)) return i;
    }
    return -1;
  }

  testing::FakeDialogs dialogs;
  testing::CheckTables tables;
  TForm1 form;
  vestrel::testing::TempDir site;
  testing::ScriptedServer server;
};

TEST_F(ExternalThroughWindowTest, VerificationReportsConfirmedInBlackAndUnknownInRed) {
  CheckSiteLinkingTo({"/ok", "/gone"});
  ASSERT_TRUE(form.Button8->isEnabled());
  Click(form.Button8);

  const int confirmed =
      ReportLineWith(QStringLiteral("確認\t\t") + QString::fromStdString(server.Url("/ok")));
  const int unknown =
      ReportLineWith(QStringLiteral("不明\t\t") + QString::fromStdString(server.Url("/gone")));
  ASSERT_GE(confirmed, 0);
  ASSERT_GE(unknown, 0);
  EXPECT_EQ(LineColor(form.Memo1(), confirmed), QColor(Qt::black));
  EXPECT_EQ(LineColor(form.Memo1(), unknown), QColor(255, 0, 0));
  EXPECT_EQ(server.Requests("/gone"), 5);
  EXPECT_EQ(dialogs.messages.back().text, QStringLiteral("終了しました"));
  EXPECT_EQ(form.Button1->text(), QStringLiteral("終了"));
  EXPECT_TRUE(form.Button10->isEnabled());
  EXPECT_EQ(form.StatusBar1->Panel(0)->text(), QString::fromStdString(server.Url("/gone")));
  EXPECT_FALSE(form.StatusBar1->Panel(1)->text().isEmpty()) << "the client's progress is shown";

  Click(form.Button10);
  EXPECT_EQ(form.Memo1().LineText(form.Memo1().Count() - 1),
            QStringLiteral(" 1　ヶ所の不明リンクがありました"));
}

TEST_F(ExternalThroughWindowTest, StopButtonEndsTheVerificationAndLeavesTheWindowOpen) {
  CheckSiteLinkingTo({"/slow", "/ok"});
  QTimer::singleShot(300, [&] {
    EXPECT_EQ(form.Button1->text(), QStringLiteral("中止"));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
  });
  Click(form.Button8);
  EXPECT_EQ(server.Requests("/ok"), 0);
  EXPECT_EQ(form.Button1->text(), QStringLiteral("終了"));
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(dialogs.messages.back().text,
            QStringLiteral("閉じるボッタんが押されたので、プログラムを終了します"));
}

}  // namespace
}  // namespace vestrel
