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

QStringList UsageText() {
  QStringList lines;
  for (const char* line : kUsageLines) lines << QString::fromUtf8(line);
  return lines;
}

TForm2::TForm2(QWidget& form1, int textHeight) : QDialog(&form1), form1_(form1) {
  const FormScale scale(textHeight);
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("ヘルプ"));
  QFont font(kGothicFace);
  font.setPixelSize(textHeight);
  setFont(font);
  // Designed as an outer size of 726 x 476; the frame takes 8 x 32 of it.
  resize(scale(718), scale(444));
  move(326, 199);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setGeometry(scale(16, 16, 697, 377));
  Memo1->setReadOnly(true);
  // Read-only, yet the caret selects and scrolls as in an editor.
  Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setPlainText(UsageText().join(QLatin1Char('\n')));

  Button1 = new QPushButton(QStringLiteral("ＯＫ"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(scale(312, 408, 105, 25));
  Button1->setAutoDefault(false);
  Button1->setDefault(false);
  connect(Button1, &QPushButton::clicked, this, [this] { RunHandler([this] { Button1Click(); }); });

  setTabOrder(Memo1, Button1);
  Memo1->setFocus();
}

void TForm2::FormActivate() {
  move(form1_.x() + kHelpOffset, form1_.y() + kHelpOffset);
}

void TForm2::Button1Click() {
  close();
}

void TForm2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RunHandler([this] { FormActivate(); });
}

void TForm2::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    event->ignore();
  } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && Button1->hasFocus()) {
    Button1->click();
  } else {
    QDialog::keyPressEvent(event);
  }
}

}  // namespace vestrel
