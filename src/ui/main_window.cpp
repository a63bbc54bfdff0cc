#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "external/listings.h"
#include "external/progress_display.h"
#include "external/verification.h"
#include "run/check_run.h"
#include "run/root_page.h"
#include "ui/dialogs.h"
#include "ui/exception_display.h"
#include "ui/help_window.h"
#include "ui/japanese.h"
#include "ui/panel.h"
#include "ui/report_printing.h"
#include "ui/report_text.h"
#include "ui/rich_edit.h"
#include "ui/status_bar.h"

namespace vestrel {

namespace {

const QColor kAqua(0, 255, 255);

/// Message boxes owned by the main window, through the dialogs seam.
class FormMessages : public MessageBox {
 public:
  explicit FormMessages(QWidget& owner) : owner_(owner) {}
  void Show(std::string_view text, std::string_view caption) override {
    ActiveDialogs().Message(&owner_, DecodeReportText(text), DecodeReportText(caption),
                            QMessageBox::NoIcon);
  }

 private:
  QWidget& owner_;
};

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        const QRect& bounds, const QString& hint, bool enabled) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(bounds);
  button->setToolTip(hint);
  button->setEnabled(enabled);
  button->setAutoDefault(false);
  return button;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption,
                        const QRect& bounds, const QString& hint, bool checked) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(bounds);
  box->setToolTip(hint);
  box->setChecked(checked);
  return box;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& bounds,
                  const QColor& background) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(bounds);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setAutoFillBackground(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, background);
  label->setPalette(palette);
  return label;
}

void SetLeft(QWidget* control, int left) {
  control->move(left, control->y());
}

void SetWidth(QWidget* control, int width) {
  control->resize(width, control->height());
}

}  // namespace

TForm1::TForm1(CheckState& state, int textHeight)
    : state_(state),
      messages_(std::make_unique<FormMessages>(*this)),
      printer_(QPrinter::HighResolution) {
  const FormScale scale(textHeight);
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Vestrel  2003.12.11"));
  QFont font(kGothicFace);
  font.setPixelSize(textHeight);
  setFont(font);
  // Designed as an outer size of 896 x 685 whose client area is 888 x 653.
  resize(scale(888), scale(653));
  move(205, 145);

  BuildButtonStrip(scale);
  BuildOptionStrip(scale);
  BuildReportArea();
  StatusBar1 = new StatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setFixedHeight(scale(22));

  // Top to bottom: the two strips, the report area filling the rest, the status bar.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Panel2);
  layout->addWidget(Panel1);
  layout->addWidget(memo1_, 1);
  layout->addWidget(StatusBar1);

  OpenDialog1 = new QFileDialog(this);
  OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
  PrintDialog1 = new QPrintDialog(&printer_, this);
  PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));

  // The HTTP client keeps the window alive while it waits and reports its
  // progress in the status bar.
  NMHTTP1.ProcessMessages = [this] { ProcessMessages(); };
  ConnectProgressDisplay(NMHTTP1, state_, *this);

  SetTabOrder();
  WireHandlers();
}

TForm1::~TForm1() {
  // The status bar goes first, so that late progress reports find it gone.
  delete StatusBar1;
  StatusBar1 = nullptr;
}

void TForm1::BuildButtonStrip(const FormScale& scale) {
  Panel2 = new Panel(QStringLiteral("Panel2"), this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFixedHeight(scale(54));

  Button1 = MakeButton(Panel2, "Button1", QStringLiteral("終了"), scale(8, 16, 75, 25), {}, true);
  QPalette black = Button1->palette();
  black.setColor(QPalette::ButtonText, Qt::black);
  Button1->setPalette(black);
  Button2 = MakeButton(Panel2, "Button2", QStringLiteral("ファイル"), scale(88, 16, 75, 25),
                       QStringLiteral("チェックするファイルの選択"), true);
  Button3 = MakeButton(Panel2, "Button3", QStringLiteral("チェック"), scale(168, 16, 75, 25),
                       QStringLiteral("リンクのチェック"), false);
  Button5 =
      MakeButton(Panel2, "Button5", QStringLiteral("印刷"), scale(544, 16, 75, 25), {}, false);
  Button6 =
      MakeButton(Panel2, "Button6", QStringLiteral("クリア"), scale(624, 16, 75, 25), {}, false);
  Button7 =
      MakeButton(Panel2, "Button7", QStringLiteral("ヘルプ"), scale(704, 16, 75, 25), {}, true);

  GroupBox1 = new QGroupBox(QStringLiteral("外部リンク"), Panel2);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(scale(248, 0, 265, 49));
  GroupBox1->setAutoFillBackground(true);  // hides the strip's caption behind it
  Button8 = MakeButton(GroupBox1, "Button8", QStringLiteral("チェック"), scale(5, 16, 75, 25),
                       QStringLiteral("外部リンクのチェック"), false);
  Button9 = MakeButton(GroupBox1, "Button9", QStringLiteral("一覧"), scale(96, 16, 75, 25),
                       QStringLiteral("外部リンク一覧"), false);
  Button10 = MakeButton(GroupBox1, "Button10", QStringLiteral("不明リスト"), scale(176, 16, 75, 25),
                        QStringLiteral("不明の外部リンク"), false);
}

void TForm1::BuildOptionStrip(const FormScale& scale) {
  Panel1 = new Panel(QString(), this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(scale(32));

  CheckBox2 = MakeCheckBox(Panel1, "CheckBox2", QStringLiteral("外部リンクの表示"),
                           scale(8, 8, 137, 17), QStringLiteral("外部リンクの表示の有無"), false);
  CheckBox1 =
      MakeCheckBox(Panel1, "CheckBox1", QStringLiteral("未使用の表示"), scale(152, 8, 113, 17),
                   QStringLiteral("Ｄｉｒ内の未使用の可能性のあるＦｉｌｅを表示の有無"), true);

  Label1 = MakeLabel(Panel1, "Label1", scale(280, 8, 67, 15), kAqua);
  Label1->setText(QStringLiteral("フアイル名"));
  SetWidth(Label1, Label1->sizeHint().width());  // its width follows its text
  Label2 = MakeLabel(Panel1, "Label2", scale(360, 8, 5, 15),
                     palette().color(QPalette::Active, QPalette::HighlightedText));
}

void TForm1::BuildReportArea() {
  memo1_ = new RichEdit(this);
  memo1_->setObjectName(QStringLiteral("Memo1"));
  memo1_->setFrameStyle(QFrame::NoFrame);
  memo1_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QFont font(kReportFace);
  font.setPixelSize(this->font().pixelSize());
  memo1_->setFont(font);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  Copy1 = PopupMenu1->addAction(QStringLiteral("Copy"));
  Copy1->setObjectName(QStringLiteral("Copy1"));
  memo1_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(memo1_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(memo1_->viewport()->mapToGlobal(at)); });
}

void TForm1::SetTabOrder() {
  const QWidget* const order[] = {CheckBox1, CheckBox2, memo1_,  Button1, Button2, Button3,
                                  Button5,   Button6,   Button7, Button8, Button9, Button10};
  for (size_t i = 1; i < std::size(order); ++i) {
    setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
  }
}

template <typename Sender, typename Signal>
void TForm1::Wire(Sender* sender, Signal signal, void (TForm1::*handler)()) {
  connect(sender, signal, this,
          [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
}

void TForm1::WireHandlers() {
  Wire(Button1, &QPushButton::clicked, &TForm1::Button1Click);
  Wire(Button2, &QPushButton::clicked, &TForm1::Button2Click);
  Wire(Button3, &QPushButton::clicked, &TForm1::Button3Click);
  Wire(Button5, &QPushButton::clicked, &TForm1::Button5Click);
  Wire(Button6, &QPushButton::clicked, &TForm1::Button6Click);
  Wire(Button7, &QPushButton::clicked, &TForm1::Button7Click);
  Wire(Button8, &QPushButton::clicked, &TForm1::Button8Click);
  Wire(Button9, &QPushButton::clicked, &TForm1::Button9Click);
  Wire(Button10, &QPushButton::clicked, &TForm1::Button10Click);
  Wire(Copy1, &QAction::triggered, &TForm1::Copy1Click);
}

QPushButton* TForm1::ButtonOf(Button button) const {
  switch (button) {
    case Button::Button1:
      return Button1;
    case Button::Button2:
      return Button2;
    case Button::Button3:
      return Button3;
    case Button::Button5:
      return Button5;
    case Button::Button6:
      return Button6;
    case Button::Button7:
      return Button7;
    case Button::Button8:
      return Button8;
    case Button::Button9:
      return Button9;
    case Button::Button10:
      return Button10;
  }
  return nullptr;
}

void TForm1::SetEnabled(Button button, bool enabled) {
  ButtonOf(button)->setEnabled(enabled);
}

bool TForm1::Enabled(Button button) const {
  return ButtonOf(button)->isEnabled();
}

void TForm1::SetButton1Caption(std::string_view caption) {
  Button1->setText(DecodeReportText(caption));
}

std::string TForm1::Button1Caption() const {
  return Button1->text().toStdString();
}

void TForm1::SetLabel2Caption(std::string_view caption) {
  Label2->setText(DecodeReportText(caption));
}

bool TForm1::CheckBox1Checked() const {
  return CheckBox1->isChecked();
}

bool TForm1::CheckBox2Checked() const {
  return CheckBox2->isChecked();
}

bool TForm1::OpenDialogExecute(std::string& fileName) {
  if (!ActiveDialogs().Execute(*OpenDialog1)) return false;
  const QStringList chosen = OpenDialog1->selectedFiles();
  if (chosen.isEmpty()) return false;
  fileName = QFile::encodeName(chosen.first()).toStdString();
  return true;
}

void TForm1::SetCursor(TCursor cursor) {
  const bool hourGlass = cursor == TCursor::crHourGlass;
  if (hourGlass == hourGlass_) return;
  hourGlass_ = hourGlass;
  if (hourGlass) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void TForm1::ProcessMessages() {
  QCoreApplication::processEvents();
}

void TForm1::SetStatusPanel(int panel, std::string_view text) {
  StatusBar1->Panel(panel)->setText(DecodeReportText(text));
}

void TForm1::FormActivate() {
  const int w = Button1->width();
  move(100, 50);
  SetWidth(Label2, 300);
  SetLeft(Button1, 5);
  SetLeft(Button2, w + 6);
  SetLeft(Button3, 2 * w + 6);
  SetLeft(GroupBox1, 3 * w + 10);
  SetLeft(Button8, 5);
  SetLeft(Button9, w + 6);
  SetLeft(Button10, 2 * w + 6);
  SetWidth(GroupBox1, 3 * w + 12);
  SetLeft(Button5, GroupBox1->x() + GroupBox1->width() + 5);
  SetLeft(Button6, Button5->x() + w + 1);
  SetLeft(Button7, Panel2->width() - w - 5);
  StatusBar1->SetPanelWidth(0, StatusBar1->width() / 2);
  StatusBar1->SetPanelWidth(1, StatusBar1->width() / 2);
}

void TForm1::FormClose() {
  vestrel::FormClose(state_);
}

void TForm1::Button1Click() {
  vestrel::Button1Click(state_, *this, NMHTTP1);
}

void TForm1::Button2Click() {
  vestrel::Button2Click(state_, *this);
}

void TForm1::Button3Click() {
  vestrel::Button3Click(state_, *this);
}

void TForm1::Button5Click() {
  if (!ActiveDialogs().Execute(*PrintDialog1)) return;
  PrintReport(*memo1_, *PrintDialog1->printer());
}

void TForm1::Button6Click() {
  memo1_->Clear();
}

void TForm1::Button7Click() {
  if (form2_) ActiveDialogs().Execute(*form2_);
}

void TForm1::Button8Click() {
  vestrel::Button8Click(state_, *this, NMHTTP1);
}

void TForm1::Button9Click() {
  vestrel::Button9Click(state_, *this);
}

void TForm1::Button10Click() {
  vestrel::Button10Click(state_, *this);
}

void TForm1::Copy1Click() {
  memo1_->copy();
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The layout pass belongs to the first time the window comes up; later
  // showings keep the place and size the user gave it.
  if (activated_) return;
  activated_ = true;
  RunHandler([this] { FormActivate(); });
}

void TForm1::closeEvent(QCloseEvent* event) {
  RunHandler([this] { FormClose(); });
  QWidget::closeEvent(event);
}

}  // namespace vestrel
