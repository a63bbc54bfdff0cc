// The external-link buttons clicked through the real main window, against a
// server on 127.0.0.1 that the test starts.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>

#include "support/temp_dir.h"
#include "ui/fake_dialogs.h"
#include "ui/main_window.h"
#include "ui/report_view.h"
#include "ui/status_bar.h"
#include "ui/window_test_support.h"
#include "verify/scripted_server.h"

namespace vestrel {
namespace {

using testing::Button;
using testing::Child;
using testing::ColorOfLine;

// Expected both when the stop button is clicked and when the window is closed during a
// verification.
constexpr char kStopNotice[] = "閉じるボッタんが押されたので、プログラムを終了します";

// Fixture that joins the window to a local scripted server. A test first checks a page linking to
// the server, which fills the external links, and then clicks Button8 to verify them.
class ExternalThroughWindowTest : public ::testing::Test {
 protected:
  ExternalThroughWindowTest() : form(tables, testing::DesignTextHeight) {
    server.Handle("/ok", testing::Answer(testing::Response(200, "fine")));
    // Gives no answer until the client hangs up, so a verification of this link ends early only by
    // being cancelled.
    server.Handle("/slow", [](const testing::ReceivedRequest&, testing::Reply& reply) {
      reply.WaitForClientClose();
    });
    // Answers after 500 ms, later than the 300 ms at which WhileVerifying acts, so the request is
    // still open at that moment.
    server.Handle("/late", [](const testing::ReceivedRequest&, testing::Reply& reply) {
      reply.Pause(std::chrono::milliseconds(500));
      reply.Send(testing::Response(200, "late but fine"));
    });
    testing::ShowAndSettle(form);
  }

  void CheckSiteLinkingTo(const std::vector<std::string>& paths) {
    std::string page;
    for (const std::string& path : paths) page += "<a href=\"" + server.Url(path) + "\">x</a>\n";
    dialogs.fileAnswer = QString::fromStdString(site.Write("index.html", page));
    Click("Button2");
    Click("Button3");
  }

  void Click(const char* button) {
    QTest::mouseClick(&Button(form, button), Qt::LeftButton);
    testing::Settle();
  }

  /// Runs `during` once the verification's requests are under way.
  void WhileVerifying(std::function<void()> during) {
    // Call this before clicking Button8: that click returns only when the verification is over,
    // and the timer fires from the events handled meanwhile. For the same reason `during` may hold
    // references to the test's locals. The expectation catches a verification that ended before
    // the timer fired.
    QTimer::singleShot(300, [this, during] {
      EXPECT_TRUE(form.verifying());
      during();
    });
  }

  ReportView& Report() { return testing::Report(form); }

  // Gives the first line containing the text, or -1, which tests also use to show that a text was
  // not reported.
  int ReportLineWith(const QString& text) {
    for (int i = 0; i < Report().Count(); ++i) {
      if (Report().LineText(i).contains(text)) return i;
    }
    return -1;
  }

  /// The names of the enabled buttons among the check and external-link ones.
  std::vector<std::string> EnabledButtons() {
    std::vector<std::string> enabled;
    for (const char* name : {"Button3", "Button5", "Button6", "Button8", "Button9", "Button10"})
      if (Button(form, name).isEnabled()) enabled.push_back(name);
    return enabled;
  }

  testing::FakeDialogs dialogs;
  CheckTables tables;
  MainWindow form;
  vestrel::testing::TempDir site;
  // Declared last, so it is destroyed before the window and the tables.
  testing::ScriptedServer server;
};

TEST_F(ExternalThroughWindowTest, VerificationReportsConfirmedInBlackAndUnknownInRed) {
  // "/gone" has no handler, and the server answers it with 404.
  CheckSiteLinkingTo({"/ok", "/gone"});
  ASSERT_TRUE(Button(form, "Button8").isEnabled());
  Click("Button8");

  const int confirmed =
      ReportLineWith(QStringLiteral("確認\t\t") + QString::fromStdString(server.Url("/ok")));
  const int unknown =
      ReportLineWith(QStringLiteral("不明\t\t") + QString::fromStdString(server.Url("/gone")));
  // The indexes are used to look up colours next, so a missing line has to end the test here.
  ASSERT_GE(confirmed, 0);
  ASSERT_GE(unknown, 0);
  EXPECT_EQ(ColorOfLine(Report(), confirmed), QColor(Qt::black));
  EXPECT_EQ(ColorOfLine(Report(), unknown), QColor(255, 0, 0));
  EXPECT_EQ(server.Requests("/gone"), 1);  // a 404 is definitive
  EXPECT_EQ(dialogs.messages.back().text, QStringLiteral("終了しました"));
  EXPECT_EQ(Button(form, "Button1").text(), QStringLiteral("終了"));
  EXPECT_TRUE(Button(form, "Button10").isEnabled());
  const StatusBar& statusBar = Child<StatusBar>(form, "StatusBar1");
  // The panel still shows the URL verified last, the second link of the page.
  EXPECT_EQ(statusBar.Panel(0)->text(), QString::fromStdString(server.Url("/gone")));
  EXPECT_FALSE(statusBar.Panel(1)->text().isEmpty()) << "the client's progress is shown";

  Click("Button10");
  // Button10 lists the links not confirmed; only "/gone" is, so the total is 1.
  EXPECT_EQ(Report().LineText(Report().Count() - 1),
            QStringLiteral(" 1　ヶ所の不明リンクがありました"));
}

TEST_F(ExternalThroughWindowTest, ButtonsComeBackAfterTheClosingNotice) {
  CheckSiteLinkingTo({"/ok"});
  QString exitCaptionAtNotice;
  std::vector<std::string> enabledAtNotice;
  // Set after the check, whose own notice would otherwise be recorded too.
  dialogs.whileMessage = [&](const testing::FakeDialogs::Box&) {
    exitCaptionAtNotice = Button(form, "Button1").text();
    enabledAtNotice = EnabledButtons();
  };
  Click("Button8");
  EXPECT_EQ(exitCaptionAtNotice, QStringLiteral("終了"));
  // The check, print and unconfirmed-list buttons are still off while the notice is up, though the
  // exit button already has its usual caption back.
  EXPECT_EQ(enabledAtNotice, (std::vector<std::string>{"Button6", "Button8", "Button9"}));
  EXPECT_EQ(EnabledButtons(), (std::vector<std::string>{"Button3", "Button5", "Button6", "Button8",
                                                        "Button9", "Button10"}));
  EXPECT_FALSE(form.verifying());
}

TEST_F(ExternalThroughWindowTest, StopButtonEndsTheVerificationAndLeavesTheWindowOpen) {
  CheckSiteLinkingTo({"/slow", "/ok"});
  WhileVerifying([&] {
    // While links are verified the exit button becomes the stop button, so this click must not
    // close the window.
    EXPECT_EQ(Button(form, "Button1").text(), QStringLiteral("中止"));
    QTest::mouseClick(&Button(form, "Button1"), Qt::LeftButton);
  });
  const auto start = std::chrono::steady_clock::now();
  Click("Button8");
  // "/slow" never answers by itself, so a quick return shows that its request was cancelled rather
  // than waited for.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5))
      << "every request under way is cancelled";
  // The first link is unfinished: no verdict is reported, the second's neither.
  EXPECT_EQ(ReportLineWith(QStringLiteral("確認")), -1);
  EXPECT_EQ(Button(form, "Button1").text(), QStringLiteral("終了"));
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(dialogs.messages.back().text, QString::fromUtf8(kStopNotice));
  EXPECT_EQ(EnabledButtons(),
            (std::vector<std::string>{"Button6", "Button8", "Button9", "Button10"}))
      << "a stopped verification leaves the check and print buttons off";
}

TEST_F(ExternalThroughWindowTest, ClosingTheWindowStopsTheVerification) {
  CheckSiteLinkingTo({"/late", "/ok"});
  WhileVerifying([&] { form.close(); });
  Click("Button8");
  // "/late" had not answered when the window closed, and "/ok" comes after it in the page, so
  // neither gets a verdict.
  EXPECT_EQ(ReportLineWith(QStringLiteral("確認")), -1);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(dialogs.messages.back().text, QString::fromUtf8(kStopNotice));
}

TEST_F(ExternalThroughWindowTest, VerifyAndListClicksDuringAVerificationDoNothing) {
  CheckSiteLinkingTo({"/late"});
  WhileVerifying([&] {
    for (const char* name : {"Button8", "Button9"})
      QTest::mouseClick(&Button(form, name), Qt::LeftButton);
    form.ListUnconfirmed();  // disabled before the first verification ends
  });
  Click("Button8");
  // A second verification would have requested the link again.
  EXPECT_EQ(server.Requests("/late"), 1);
  // Compared whole, so that a listing started by one of the extra clicks would show up as
  // additional or replaced lines.
  EXPECT_EQ(
      testing::ReportLines(Report()),
      (QStringList{QString::fromStdString(site.dir() + "index.html"),
                   QStringLiteral("0\t確認\t\t") + QString::fromStdString(server.Url("/late")),
                   QStringLiteral("終了しました")}));
  ASSERT_EQ(dialogs.messages.size(), 2u) << "the check's notice and the verification's";
}

}  // namespace
}  // namespace vestrel
