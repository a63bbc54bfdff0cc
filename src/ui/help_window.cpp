/*
 * Builds the usage window from a fixed table of UTF-8 lines and controls its position and keys.
 * The constructor joins the lines into one read-only text and scales the designed geometry by the
 * text height. Each show event then moves the window relative to the main window, while the key
 * handler replaces part of QDialog's own treatment of Esc and Enter.
 */
#include "ui/help_window.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/exception_display.h"
#include "ui/form_scale.h"
#include "ui/japanese.h"

namespace vestrel {

namespace {

// "　" is the ideographic space; every character is part of the text.
const char* const kUsageLines[] = {
    "Vestrel.exe  Ver 1.15    2003.6.12　 Vestrel developers",
    "",
    "　ＨＴＭＬ　フアイルのリンクをチェック",
    "　＜Ａ　ＨＲＥＦ＝、＜ＩＭＧ　ＳＲＣ＝、＜Ｆｏｒｍ　ＡＣＴＩＯＮ＝　＜ＡＲＥＡ　ＳＲＣ＝",
    "　ｗｉｎｄｏｗ．ｏｐｅｎ（”ＵＲＬ”.."
    "、＜ＩＮＰＵＴ　ＴＹＰＥ＝”ＩＭＡＧＥ”、＜ＭＥＴＡ　ＵＲＬ＝",
    "　＜！－－＃ｅｘｅｃ　ｃｇｉ　などによる　Ｆｉｌｅ、ＵＲＬ　をチェック",
    "　これ以外はチェックは出来ません",
    "　＜ＸＭＰ＞　＜/ＸＭＰ＞の間はチェックしません",
    "",
    "　1：　チェック開始　は　ル－トのＨＴＭＬ（ｉｎｄｅｘ．ｈｔｍｌなどをファイル選択で指定）　を"
    "対象として　",
    "　　　　リンク　を調べ、リンク切れを表示、未使用フアイルもチェック",
    "　",
    "　2：　印刷は、メモに表示されている内容を印刷",
    "　3：　外部リンク　インタ－ネットに接続してから使用（完全にはチェック出来ず）",
    "　　　　Ｗｉｎ98ではプログラムがクラッシュし易いので，使用不可。Ｗｉｎ2000，ＸＰでは",
    "　　　　使用可能のようです",
    "　4：　Ｖｅｒ1.12　外部リンクチェックの改良",
    "　5：　Ｖｅｒ1.13　区切り記号として　？　＞も処理するようにした",
    "　　　　（　<Ａ　ＨＲＥＦ＝ｔｅｓｔ.ｈｔｍｌ>　などに対処　）",
    "　6：　Ｖｅｒ1.14　”　http://..　スペ-スに対処",
    "　7：　Ｖｅｒ1.15　＜ＴＡＢＬＥ　ＢＡＣＫＧＲＯＵＮＤ＝ｙ．ｊｐｇ　に対処",
    "",
    "",
    "　（注）　Ｆｉｌｅ数が3,000を超えるＤｉｒ内のＣｈｅｃｋは出来ません",
};

constexpr int kHelpOffset = 50;

}  // namespace

// Neighbouring literals with no comma between them form a single entry, so a missing comma in the
// table silently merges two lines.
QStringList UsageText() {
  QStringList lines;
  for (const char* line : kUsageLines) lines << QString::fromUtf8(line);
  return lines;
}

HelpWindow::HelpWindow(QWidget& mainWindow, int textHeight)
    : QDialog(&mainWindow), mainWindow_(mainWindow) {
  const FormScale scale(textHeight);
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("ヘルプ"));
  QFont font(kGothicFace);
  font.setPixelSize(textHeight);
  // Set before the children are created; they inherit this font.
  setFont(font);
  // Designed as an outer size of 726 x 476; the frame takes 8 x 32 of it.
  resize(scale(718), scale(444));
  // Only a starting position, since showEvent moves the window each time it is shown.
  move(326, 199);

  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("Memo1"));
  text_->setGeometry(scale(16, 16, 697, 377));
  text_->setReadOnly(true);
  // Read-only, yet the caret selects and scrolls as in an editor.
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With both scroll bars off, wrapping keeps long lines within the width.
  text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  text_->setPlainText(UsageText().join(QLatin1Char('\n')));

  okButton_ = new QPushButton(QStringLiteral("ＯＫ"), this);
  okButton_->setObjectName(QStringLiteral("Button1"));
  okButton_->setGeometry(scale(312, 408, 105, 25));
  // Push buttons in a QDialog are auto-default, which would let Enter press this one from the text
  // area as well.
  okButton_->setAutoDefault(false);
  okButton_->setDefault(false);
  connect(okButton_, &QPushButton::clicked, this, [this] { RunHandler([this] { Ok(); }); });

  setTabOrder(text_, okButton_);
  text_->setFocus();
}

void HelpWindow::PlaceBesideMainWindow() {
  // With the main window at (100, 50), this gives (150, 100).
  move(mainWindow_.x() + kHelpOffset, mainWindow_.y() + kHelpOffset);
}

void HelpWindow::Ok() {
  close();
}

void HelpWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RunHandler([this] { PlaceBesideMainWindow(); });
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    // Bypassing QDialog::keyPressEvent matters here, because it would call reject() and hide the
    // window.
    event->ignore();
  } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && okButton_->hasFocus()) {
    okButton_->click();
  } else {
    QDialog::keyPressEvent(event);
  }
}

}  // namespace vestrel
