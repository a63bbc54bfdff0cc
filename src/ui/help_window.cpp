/*
 * Builds a help dialog with two read-only text pages stacked in the same rectangle, and a tab bar
 * that decides which of them is visible. The texts are fixed arrays of UTF-8 lines, joined into
 * one string per page when the window is constructed. Designed coordinates pass through FormScale,
 * so the layout follows the text height the caller gives. The dialog keeps its content between
 * showings and follows the main window's position each time it appears.
 */
#include "ui/help_window.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <span>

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

// Each entry becomes one line of the page. Adjacent literals with no comma between them are joined
// by the language into a single entry.
const char* const kFullReadingLines[] = {
    "　ＨＴＭＬ全体の読み方と設定",
    "",
    "　1：　「ＨＴＭＬ全体」にチェックすると、ページをＨＴＭＬの規則で読みます",
    "　　　　属性の順序・引用符・大文字小文字に関係なく読み、コメントの中は読みません",
    "　　　　ｓｒｃｓｅｔ、＜ｌｉｎｋ＞、＜ｓｃｒｉｐｔ＞、ＣＳＳの　ｕｒｌ（）　などもチェック",
    "　　　　チェックを外すと、これまでの読み方になります",
    "　2：　設定　は　報告の上で右クリック、または　Ｃｔｒｌ＋，",
    "　　　　アンカー（＃の後）のチェック、どこからもリンクされていないページのチェック、",
    "　　　　リンク切れの下に直し方の候補（大文字小文字の違い、移動したファイルなど）、",
    "　　　　除外するパターンとパス、インデックスファイル名、ルートディレクトリ、",
    "　　　　Ｆｉｌｅ数などの上限、外部リンクのチェックの設定",
    "　　　　設定は次に起動したときも使います",
    "　　　　サイトの　ｖｅｓｔｒｅｌ．ｔｏｍｌ　も読みます（読み方の設定だけを使います）",
    "　3：　報告のリンク切れの行をダブルクリック（またはＥｎｔｅｒ）で、そのページを開きます",
    "　　　　右クリックで　ページを開く、リンク先のフォルダを開く、パスをコピー",
    "　4：　報告を保存　（右クリック、または　Ｃｔｒｌ＋Ｓ）",
    "　　　　ＨＴＭＬ、ＪＳＯＮ、ＳＡＲＩＦ、ＪＵｎｉｔ、Ｍａｒｋｄｏｗｎ、テキスト",
    "　　　　ファイル名の拡張子で形式が決まります",
    "　5：　フアイルやフォルダをウィンドウにドロップしても選択できます",
};

// In screen pixels and not passed through FormScale, so the distance is the same at every density.
constexpr int kHelpOffset = 50;

QStringList Lines(std::span<const char* const> lines) {
  QStringList text;
  for (const char* line : lines) text << QString::fromUtf8(line);
  return text;
}

// `parent` owns the page and deletes it with its other children. With both scroll bars off, long
// lines wrap at the page's width.
QPlainTextEdit* MakePage(QWidget* parent, const QRect& bounds, const QStringList& lines) {
  auto* page = new QPlainTextEdit(parent);
  page->setGeometry(bounds);
  page->setReadOnly(true);
  // Read-only, yet the caret selects and scrolls as in an editor.
  page->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  page->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  page->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  page->setPlainText(lines.join(QLatin1Char('\n')));
  return page;
}

}  // namespace

QStringList UsageText() {
  return Lines(kUsageLines);
}

QStringList FullReadingText() {
  return Lines(kFullReadingLines);
}

// `mainWindow` serves as the dialog's parent and, through the stored reference, as the window it
// is placed beside. The controls are children of the dialog, which deletes them.
HelpWindow::HelpWindow(QWidget& mainWindow, int textHeight)
    : QDialog(&mainWindow), mainWindow_(mainWindow) {
  const FormScale scale(textHeight);
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("ヘルプ"));
  QFont font(kGothicFace);
  font.setPixelSize(textHeight);
  setFont(font);
  // Designed as an outer size of 726 x 476; the frame takes 8 x 32 of it.
  resize(scale(718), scale(444));
  // Holds until the first showing, when showEvent moves the window beside the main one.
  move(326, 199);

  // At a text height of 15 the numbers apply as written; at 12, the width 697 becomes (697 * 12 +
  // 7) / 15 = 558.
  text_ = MakePage(this, scale(16, 16, 697, 377), UsageText());
  text_->setObjectName(QStringLiteral("Memo1"));
  // Shares the first page's rectangle, so a page switch swaps the text in place. It starts hidden
  // to match the tab bar, whose first tab is current.
  fullReading_ = MakePage(this, text_->geometry(), FullReadingText());
  fullReading_->setObjectName(QStringLiteral("FullReadingPage"));
  fullReading_->hide();

  okButton_ = new QPushButton(QStringLiteral("ＯＫ"), this);
  okButton_->setObjectName(QStringLiteral("Button1"));
  okButton_->setGeometry(scale(312, 408, 105, 25));
  // With no default button, QDialog has nothing to press when Enter arrives while another control
  // has the focus; keyPressEvent decides instead.
  okButton_->setAutoDefault(false);
  okButton_->setDefault(false);
  connect(okButton_, &QPushButton::clicked, this, [this] { RunHandler([this] { Ok(); }); });

  // Left of the OK button, in the room the design leaves under the text.
  pages_ = new QTabBar(this);
  pages_->setObjectName(QStringLiteral("HelpPages"));
  pages_->setShape(QTabBar::RoundedSouth);
  pages_->addTab(QStringLiteral("使い方"));
  pages_->addTab(QStringLiteral("ＨＴＭＬ全体と設定"));
  pages_->setGeometry(scale(16, 393, 280, 25));
  pages_->setFocusPolicy(Qt::TabFocus);
  // The page numbers follow the order of the addTab calls above, so a tab inserted before these
  // two would shift both tests.
  connect(pages_, &QTabBar::currentChanged, this, [this](int page) {
    text_->setVisible(page == 0);
    fullReading_->setVisible(page == 1);
  });

  setTabOrder(text_, okButton_);
  setTabOrder(okButton_, pages_);
  text_->setFocus();
}

// Positions of both windows include their frames, so a main window at (100, 50) puts this one at
// (150, 100).
void HelpWindow::PlaceBesideMainWindow() {
  move(mainWindow_.x() + kHelpOffset, mainWindow_.y() + kHelpOffset);
}

// Nothing sets delete-on-close, so the object survives and can be shown again.
void HelpWindow::Ok() {
  close();
}

void HelpWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RunHandler([this] { PlaceBesideMainWindow(); });
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // The key is kept from QDialog's own handler, which would reject the dialog on Esc.
  if (key == Qt::Key_Escape) {
    event->ignore();
  } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && okButton_->hasFocus()) {
    okButton_->click();
  } else {
    QDialog::keyPressEvent(event);
  }
}

}  // namespace vestrel
