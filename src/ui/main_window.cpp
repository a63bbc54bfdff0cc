/*
 * Runs the program's main window: it lays out the controls, turns clicks, shortcuts and drops into
 * engine calls, and writes the findings to a report view. Choosing a root page fills the shared
 * tables; a check then produces the report text and a collected model of it, and a verification
 * adds its verdicts to both. Each step derives the next button states from the last ones, kept in
 * buttons_. A verification serves events while it runs, so handlers can be entered in the middle
 * of it; verifying_ and stopRequested_ coordinate them. Handlers run inside RunHandler, which
 * shows an escaping standard exception in a message box.
 */
#include "ui/main_window.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCompleter>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPrintDialog>
#include <QPushButton>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>

#include "engine/findings_fan_out.h"
#include "engine/report_texts.h"
#include "engine/root_page.h"
#include "engine/text_report.h"
#include "ui/dialogs.h"
#include "ui/exception_display.h"
#include "ui/help_window.h"
#include "ui/japanese.h"
#include "ui/panel.h"
#include "ui/report_printing.h"
#include "ui/report_saving.h"
#include "ui/report_text.h"
#include "ui/report_view.h"
#include "ui/settings_dialog.h"
#include "ui/site_opening.h"
#include "ui/status_bar.h"

namespace vestrel {

namespace {

const QColor kAqua(0, 255, 255);
// Indexes of the status bar's panels: panel 0 shows the address being requested, panel 1 the
// progress text.
constexpr int kLinkPanel = 0;
constexpr int kProgressPanel = 1;

/// Notices as message boxes owned by the main window, through the dialogs seam.
class WindowNotices : public Notices {
 public:
  // Keeps a reference, so the owner must outlive the notices. The main window holds them in a
  // member of its own.
  explicit WindowNotices(QWidget& owner) : owner_(owner) {}
  void Show(std::string_view text, std::string_view caption) override {
    ActiveDialogs().Message(&owner_, DecodeReportText(text), DecodeReportText(caption),
                            QMessageBox::NoIcon);
  }

 private:
  QWidget& owner_;
};

// The parent takes ownership. `name` becomes the object name by which the control can be looked
// up, and is read as Latin-1.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        const QRect& bounds, const QString& hint) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(bounds);
  button->setToolTip(hint);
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
  // Without auto-fill the label would not paint the Window colour set below, and the strip would
  // show through.
  label->setAutoFillBackground(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, background);
  label->setPalette(palette);
  return label;
}

/// Where the window keeps what it remembers between runs.
QSettings WindowSettings() {
  // QSettings can be neither copied nor moved; the return builds it directly in the caller. Used
  // as a temporary, it writes pending changes out when it is destroyed.
  return QSettings(QStringLiteral("vestrel"), QStringLiteral("vestrel"));
}

/// The directory of the last root page chosen, where the open dialog starts.
const QString kOpenDirectoryKey = QStringLiteral("openDialog/directory");

// This helper and SetWidth let ArrangeControls change one horizontal value while the top and
// height keep their designed values.
void SetLeft(QWidget* control, int left) {
  control->move(left, control->y());
}

void SetWidth(QWidget* control, int width) {
  control->resize(width, control->height());
}

}  // namespace

/// The check's report, written to the report view; the window's controls
/// follow the run: set for a running check as it starts, and back before the
/// closing notice.
class MainWindow::CheckReport : public TextReport {
 public:
  // The suggestions setting is taken when the report is built, so settings_ must be up to date
  // before a check creates one.
  explicit CheckReport(MainWindow& window)
      : TextReport(*window.report_, false, texts::Language::kJapanese,
                   window.settings_.suggestions),
        window_(window) {}

  // The controls change before the base class handles the start, while CheckEnded lets the base
  // class finish first. The buttons thus stay in their checking state for as long as the report is
  // being written.
  void CheckStarted() override {
    window_.ShowButtons(WhileChecking(window_.buttons_));
    TextReport::CheckStarted();
  }
  void CheckEnded() override {
    TextReport::CheckEnded();
    window_.ShowButtons(AfterCheckReport(window_.buttons_));
  }
  /// A broken link's line names its page, which the report can open.
  void BrokenLink(std::string_view page, int32_t line, int32_t column, std::string_view target,
                  std::string_view asWritten) override {
    // The base call writes the line, so it has to come first: LinkLastLine attaches the page and
    // the target to the line that is last at that moment.
    TextReport::BrokenLink(page, line, column, target, asWritten);
    window_.report_->LinkLastLine({DecodeReportText(page), DecodeReportText(target)});
  }
  /// The window says only that a page is too large, as it always has; other
  /// pages that cannot be read are scanned as empty without a word.
  void Unreadable(const UnreadableEntry& entry) override {
    // The base class is not called, so this override adds nothing to the report view; an overlarge
    // page is told in a message box instead.
    if (entry.tooLarge) window_.notices_->Show(texts::kPageTooLarge, texts::kWarningCaption);
  }

 private:
  MainWindow& window_;
};

/// The verification's report, written to the report view; the exit button is
/// the exit button again before the closing notice.
class MainWindow::VerificationReport : public TextReport {
 public:
  explicit VerificationReport(MainWindow& window)
      : TextReport(*window.report_, false, texts::Language::kJapanese), window_(window) {}

  void VerificationEnded(bool stopped) override {
    // From here ExitOrStop closes the window again instead of asking for a stop, in step with the
    // caption ShowButtons puts back. Both happen before the base class ends the report.
    window_.verifying_ = false;
    window_.ShowButtons(AfterVerificationReport(window_.buttons_));
    TextReport::VerificationEnded(stopped);
  }

 private:
  MainWindow& window_;
};

// The order of the steps matters. The strips, the report area and the status bar must exist before
// the layout takes them, and the settings are loaded before the check box and the table limits
// that follow from them. Handlers are wired last, so setting up the controls does not start one.
MainWindow::MainWindow(CheckTables& tables, int textHeight)
    : tables_(tables),
      notices_(std::make_unique<WindowNotices>(*this)),
      printer_(QPrinter::HighResolution) {
  const FormScale scale(textHeight);
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Vestrel  2003.12.11"));
  QFont font(kGothicFace);
  font.setPixelSize(textHeight);
  setFont(font);
  // Designed as an outer size of 896 x 685 whose client area is 888 x 653.
  resize(scale(888), scale(653));
  // Holds until the first showing, when ArrangeControls moves the window to (100, 50).
  move(205, 145);

  BuildButtonStrip(scale);
  BuildOptionStrip(scale);
  BuildReportArea();
  statusBar_ = new StatusBar(this);
  statusBar_->setObjectName(QStringLiteral("StatusBar1"));
  statusBar_->setFixedHeight(scale(22));

  // Top to bottom: the two strips, the report area filling the rest, the status bar.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(buttonStrip_);
  layout->addWidget(optionStrip_);
  layout->addWidget(report_, 1);
  layout->addWidget(statusBar_);

  openDialog_ = new QFileDialog(this);
  openDialog_->setObjectName(QStringLiteral("OpenDialog1"));
  openDialog_->setNameFilters({QStringLiteral("HTML ファイル (*.html *.htm *.shtml)"),
                               QStringLiteral("すべてのファイル (*)")});
  const QString lastDirectory = WindowSettings().value(kOpenDirectoryKey).toString();
  // The remembered folder may have gone since the last run; in that case the dialog keeps its own
  // starting place.
  if (!lastDirectory.isEmpty() && QFileInfo(lastDirectory).isDir())
    openDialog_->setDirectory(lastDirectory);
  // Enter in the name field accepts the dialog but leaves the name
  // completer's popup up, where it would swallow the next click.
  connect(openDialog_, &QDialog::finished, this, [this] {
    for (QCompleter* completer : openDialog_->findChildren<QCompleter*>())
      completer->popup()->hide();
  });
  settingsDialog_ = new SettingsDialog(this);
  settings_ = LoadCheckSettings();
  fullScanBox_->setChecked(settings_.fullReading);
  // Set before a site can be opened, because the inventory is taken within these capacities.
  tables_.limits = LimitsOf(settings_);
  saveDialog_ = new QFileDialog(this);
  saveDialog_->setObjectName(QStringLiteral("SaveDialog"));
  saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
  saveDialog_->setNameFilters(SavedReportFilters());
  // The dialog works on printer_, a member, so the printer choices made in it last beyond a single
  // print.
  printDialog_ = new QPrintDialog(&printer_, this);
  printDialog_->setObjectName(QStringLiteral("PrintDialog1"));

  setAcceptDrops(true);
  ShowButtons(InitialButtons());
  SetTabOrder();
  WireHandlers();
}

MainWindow::~MainWindow() {
  // The status bar goes first, so that late progress reports find it gone.
  delete statusBar_;
  // Requesting and Progress test this pointer before they use it, so it must become null and not
  // be left dangling.
  statusBar_ = nullptr;
}

// Places the buttons at their designed coordinates. Tops, heights and button widths stay as set
// here, while ArrangeControls replaces the left positions and the group's width at the first
// showing.
void MainWindow::BuildButtonStrip(const FormScale& scale) {
  buttonStrip_ = new Panel(QStringLiteral("Panel2"), this);
  buttonStrip_->setObjectName(QStringLiteral("Panel2"));
  buttonStrip_->setFixedHeight(scale(54));
  // Its caption lies under the external-link group at the designed width;
  // it stays there when the window widens.
  buttonStrip_->PinCaption(scale(888));

  exitButton_ =
      MakeButton(buttonStrip_, "Button1", QStringLiteral("終了"), scale(8, 16, 75, 25), {});
  // Without a colour group, setColor covers the active, inactive and disabled ones alike, so the
  // palette asks for black text whether or not the button is enabled.
  QPalette black = exitButton_->palette();
  black.setColor(QPalette::ButtonText, Qt::black);
  exitButton_->setPalette(black);
  chooseButton_ = MakeButton(buttonStrip_, "Button2", QStringLiteral("ファイル"),
                             scale(88, 16, 75, 25), QStringLiteral("チェックするファイルの選択"));
  checkButton_ = MakeButton(buttonStrip_, "Button3", QStringLiteral("チェック"),
                            scale(168, 16, 75, 25), QStringLiteral("リンクのチェック"));
  printButton_ =
      MakeButton(buttonStrip_, "Button5", QStringLiteral("印刷"), scale(544, 16, 75, 25), {});
  clearButton_ =
      MakeButton(buttonStrip_, "Button6", QStringLiteral("クリア"), scale(624, 16, 75, 25), {});
  helpButton_ =
      MakeButton(buttonStrip_, "Button7", QStringLiteral("ヘルプ"), scale(704, 16, 75, 25), {});

  externalGroup_ = new QGroupBox(QStringLiteral("外部リンク"), buttonStrip_);
  externalGroup_->setObjectName(QStringLiteral("GroupBox1"));
  externalGroup_->setGeometry(scale(248, 0, 265, 49));
  externalGroup_->setAutoFillBackground(true);  // hides the strip's caption behind it
  // This button and the next two are children of the group, so their coordinates count from the
  // group's corner and not from the strip's.
  verifyButton_ = MakeButton(externalGroup_, "Button8", QStringLiteral("チェック"),
                             scale(5, 16, 75, 25), QStringLiteral("外部リンクのチェック"));
  listButton_ = MakeButton(externalGroup_, "Button9", QStringLiteral("一覧"), scale(96, 16, 75, 25),
                           QStringLiteral("外部リンク一覧"));
  unconfirmedButton_ = MakeButton(externalGroup_, "Button10", QStringLiteral("不明リスト"),
                                  scale(176, 16, 75, 25), QStringLiteral("不明の外部リンク"));
}

void MainWindow::BuildOptionStrip(const FormScale& scale) {
  optionStrip_ = new Panel(QString(), this);
  optionStrip_->setObjectName(QStringLiteral("Panel1"));
  optionStrip_->setFixedHeight(scale(32));

  listExternalBox_ =
      MakeCheckBox(optionStrip_, "CheckBox2", QStringLiteral("外部リンクの表示"),
                   scale(8, 8, 137, 17), QStringLiteral("外部リンクの表示の有無"), false);
  // Ticked at every start, while the box for external links starts clear. CheckSettings has no
  // field for either, so these two choices are not carried to the next run.
  listUnusedBox_ = MakeCheckBox(
      optionStrip_, "CheckBox1", QStringLiteral("未使用の表示"), scale(152, 8, 113, 17),
      QStringLiteral("Ｄｉｒ内の未使用の可能性のあるＦｉｌｅを表示の有無"), true);

  fileNameCaption_ = MakeLabel(optionStrip_, "Label1", scale(280, 8, 67, 15), kAqua);
  fileNameCaption_->setText(QStringLiteral("フアイル名"));
  // The size hint depends on the text, so the width can be taken only after setText.
  SetWidth(fileNameCaption_, fileNameCaption_->sizeHint().width());  // its width follows its text
  // The designed width of 5 holds until ArrangeControls widens the label to 300 pixels, which
  // gives the path room.
  rootPageLabel_ = MakeLabel(optionStrip_, "Label2", scale(360, 8, 5, 15),
                             palette().color(QPalette::Active, QPalette::HighlightedText));
  // Off by default: the window reads pages the classic way unless asked. Placed
  // after the root page's label (ArrangeControls), so no other control moves;
  // its caption is short enough to fit in what the label leaves of the
  // window at 96 pixels per inch.
  fullScanBox_ = MakeCheckBox(
      optionStrip_, "FullScanBox", QStringLiteral("HTML全体"), scale(680, 8, 137, 17),
      QStringLiteral("属性の順序・コメント・CSS・srcsetなどをHTMLの規則で読みます"), false);
}

void MainWindow::BuildReportArea() {
  report_ = new ReportView(this);
  report_->setObjectName(QStringLiteral("Memo1"));
  report_->setFrameStyle(QFrame::NoFrame);
  report_->setLineWrapMode(QPlainTextEdit::NoWrap);
  report_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  report_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QFont font(kReportFace);
  // The local variable hides the member function of the same name, hence `this->`. The constructor
  // has already set the window's font by pixel size; for a font sized in points, pixelSize would
  // return -1.
  font.setPixelSize(this->font().pixelSize());
  report_->setFont(font);

  reportMenu_ = new QMenu(this);
  reportMenu_->setObjectName(QStringLiteral("PopupMenu1"));
  copyAction_ = reportMenu_->addAction(QStringLiteral("Copy"));
  copyAction_->setObjectName(QStringLiteral("Copy1"));
  // These actions belong to the window and are created before the menu needs them, so WireHandlers
  // can connect them at once. ShowReportMenu adds them to the menu when it first opens.
  openPageAction_ = new QAction(QStringLiteral("ページを開く"), this);
  openFolderAction_ = new QAction(QStringLiteral("リンク先のフォルダを開く"), this);
  copyPathAction_ = new QAction(QStringLiteral("パスをコピー"), this);
  saveAction_ = new QAction(QStringLiteral("報告を保存..."), this);
  saveAction_->setShortcut(QKeySequence::Save);
  settingsAction_ = new QAction(QStringLiteral("設定..."), this);
  settingsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
  // The shortcuts work wherever the focus is in the window.
  addActions({saveAction_, settingsAction_});
  report_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(report_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ShowReportMenu(at); });
  // The activated line's link is stored first, because OpenLinkPage takes its page from menuLink_
  // whether it was started from a line or from the menu.
  report_->OnLinkActivated([this](const ReportLink& link) {
    menuLink_ = link;
    RunHandler([this] { OpenLinkPage(); });
  });
}

void MainWindow::SetTabOrder() {
  // Each call links one control to the next, so the 13 entries take 12 calls. They must run in
  // this order, since each one builds on the chain left by the one before.
  const QWidget* const order[] = {listUnusedBox_,    listExternalBox_, fullScanBox_,  report_,
                                  exitButton_,       chooseButton_,    checkButton_,  printButton_,
                                  clearButton_,      helpButton_,      verifyButton_, listButton_,
                                  unconfirmedButton_};
  for (size_t i = 1; i < std::size(order); ++i) {
    setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
  }
}

// Connects a signal to a handler that takes no arguments. The outer lambda takes none either, so
// values a signal carries, such as the checked flag of `clicked`, are dropped. Passing `this` as
// the context ends the connection when the window is destroyed.
template <typename Sender, typename Signal>
void MainWindow::Wire(Sender* sender, Signal signal, void (MainWindow::*handler)()) {
  connect(sender, signal, this,
          [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
}

// To be called once: a second call would connect everything again, and each click would run its
// handler twice.
void MainWindow::WireHandlers() {
  Wire(exitButton_, &QPushButton::clicked, &MainWindow::ExitOrStop);
  Wire(chooseButton_, &QPushButton::clicked, &MainWindow::ChooseRootPage);
  Wire(checkButton_, &QPushButton::clicked, &MainWindow::CheckSite);
  Wire(printButton_, &QPushButton::clicked, &MainWindow::PrintReport);
  Wire(clearButton_, &QPushButton::clicked, &MainWindow::ClearReport);
  Wire(helpButton_, &QPushButton::clicked, &MainWindow::ShowHelp);
  Wire(verifyButton_, &QPushButton::clicked, &MainWindow::VerifyLinks);
  Wire(listButton_, &QPushButton::clicked, &MainWindow::ListLinks);
  Wire(unconfirmedButton_, &QPushButton::clicked, &MainWindow::ListUnconfirmed);
  Wire(copyAction_, &QAction::triggered, &MainWindow::CopySelection);
  Wire(openPageAction_, &QAction::triggered, &MainWindow::OpenLinkPage);
  Wire(openFolderAction_, &QAction::triggered, &MainWindow::OpenLinkFolder);
  Wire(copyPathAction_, &QAction::triggered, &MainWindow::CopyLinkPath);
  Wire(saveAction_, &QAction::triggered, &MainWindow::SaveReportAs);
  Wire(settingsAction_, &QAction::triggered, &MainWindow::ShowSettings);
}

// Applies `states` to the controls and keeps them in buttons_. The next transition starts from
// that copy, and drops and settings changes read its `choose` to learn whether a site may be
// opened now. Buttons are best enabled through here, since a direct change would leave the copy
// behind.
void MainWindow::ShowButtons(const ButtonStates& states) {
  buttons_ = states;
  exitButton_->setEnabled(states.exit);
  chooseButton_->setEnabled(states.choose);
  checkButton_->setEnabled(states.check);
  printButton_->setEnabled(states.print);
  clearButton_->setEnabled(states.clear);
  helpButton_->setEnabled(states.help);
  verifyButton_->setEnabled(states.verify);
  listButton_->setEnabled(states.list);
  unconfirmedButton_->setEnabled(states.unconfirmed);
  exitButton_->setText(DecodeReportText(ExitCaption(states.exitRole)));
  ShowWaitCursor(states.waitCursor);
}

void MainWindow::ShowWaitCursor(bool on) {
  // A setting, not a stack: turning it on twice needs one restore.
  if (on == waitCursor_) return;
  waitCursor_ = on;
  if (on) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

// Reads the three check boxes and leaves every other field at its CheckOptions default. CheckSite
// uses that for the page size.
CheckOptions MainWindow::ChosenCheckOptions() const {
  CheckOptions options;
  options.listUnused = listUnusedBox_->isChecked();
  options.listExternal = listExternalBox_->isChecked();
  options.scan = fullScanBox_->isChecked() ? ScanMode::kFull : ScanMode::kClassic;
  return options;
}

// Returns an empty string when the dialog is cancelled or nothing is selected. The name is encoded
// the way the file system expects; OpenSite turns it back with the matching decodeName.
std::string MainWindow::AskForRootPage() {
  if (!ActiveDialogs().Execute(*openDialog_)) return {};
  const QStringList chosen = openDialog_->selectedFiles();
  if (chosen.isEmpty()) return {};
  return QFile::encodeName(chosen.first()).toStdString();
}

// Called by the engine during a verification, to which VerifyLinks hands the window itself. Such a
// call can arrive while the window is being torn down, hence the test.
void MainWindow::Requesting(std::string_view url) {
  if (statusBar_) statusBar_->Panel(kLinkPanel)->setText(DecodeReportText(url));
}

void MainWindow::Progress(std::string_view text) {
  if (statusBar_) statusBar_->Panel(kProgressPanel)->setText(DecodeReportText(text));
}

// Lets waiting clicks and repaints through during a verification. This is how ExitOrStop can run
// before VerifyLinks has returned, and why several handlers test verifying_ first.
void MainWindow::ServeEvents() {
  QCoreApplication::processEvents();
}

// Packs the controls from the left with small fixed gaps, using the exit button's real width w.
// With w = 75, the exit button stands at 5, the next two at 81 and 156, and the group at 235 with
// a width of 237, which puts the print button at 477 and the clear button at 553. The help button
// keeps to the strip's right edge instead.
void MainWindow::ArrangeControls() {
  const int w = exitButton_->width();
  move(100, 50);
  SetWidth(rootPageLabel_, 300);
  // Placed from the label's right edge, so the label must have its new width already: a label at
  // 360 puts the box at 360 + 300 + 16 = 676.
  SetLeft(fullScanBox_, rootPageLabel_->x() + rootPageLabel_->width() + 16);
  SetWidth(fullScanBox_, fullScanBox_->sizeHint().width());
  SetLeft(exitButton_, 5);
  SetLeft(chooseButton_, w + 6);
  SetLeft(checkButton_, 2 * w + 6);
  SetLeft(externalGroup_, 3 * w + 10);
  SetLeft(verifyButton_, 5);
  SetLeft(listButton_, w + 6);
  SetLeft(unconfirmedButton_, 2 * w + 6);
  SetWidth(externalGroup_, 3 * w + 12);
  // Depends on the group having been moved and widened above; the clear button in turn depends on
  // this one.
  SetLeft(printButton_, externalGroup_->x() + externalGroup_->width() + 5);
  SetLeft(clearButton_, printButton_->x() + w + 1);
  SetLeft(helpButton_, buttonStrip_->width() - w - 5);
  // Integer division gives both panels the same width, so an odd bar of 889 pixels yields 444 each
  // and leaves one over.
  statusBar_->SetPanelWidth(0, statusBar_->width() / 2);
  statusBar_->SetPanelWidth(1, statusBar_->width() / 2);
}

void MainWindow::WindowClosing() {
  // A verification under way stops.
  stopRequested_ = true;
}

// One button with two roles. During a verification a press raises the flag and leaves the window
// open; leaving the program takes another press once the run has ended.
void MainWindow::ExitOrStop() {
  if (!verifying_) {
    close();
    return;
  }
  // Every request under way is cancelled as soon as the verification asks.
  stopRequested_ = true;
}

// A cancelled dialog is not a case of its own here: the empty path goes on to OpenSite like a
// chosen one.
void MainWindow::ChooseRootPage() {
  OpenSite(AskForRootPage());
}

// The common way in for the open dialog, for a drop and for a change of capacities. It resolves
// `path` to a root page, has SelectRootPage take the site into the tables, and then refreshes the
// label and the buttons.
void MainWindow::OpenSite(const std::string& path) {
  std::vector<std::string> indexFiles = DefaultIndexFiles();
  if (!settings_.indexFiles.isEmpty()) {
    // Names from the settings replace the default index files; they are not added to them.
    indexFiles.clear();
    for (const QString& name : settings_.indexFiles) indexFiles.push_back(name.toStdString());
  }
  const std::string page = RootPageOf(path, indexFiles);
  // When no page is found, the folder remembered for the dialog stays as it was.
  if (!page.empty()) {
    const QString directory = QFileInfo(QFile::decodeName(page.c_str())).absolutePath();
    openDialog_->setDirectory(directory);
    WindowSettings().setValue(kOpenDirectoryKey, directory);
  }
  // SelectRootPage decides whether and when the callback runs. The shown text and the collected
  // model are dropped together, because SaveReportAs takes both to describe the same report.
  SelectRootPage(tables_, page, *notices_, [this] {
    report_->Clear();
    collected_.reset();
    // Let the emptied report repaint before the walk, which may take long.
    QCoreApplication::processEvents();
  });
  // Taken from the tables and not from `page`, so the label shows the root page that is actually
  // in force.
  rootPageLabel_->setText(DecodeReportText(tables_.rootPage));
  ShowButtons(AfterRootChosen(buttons_));
}

// Sends each finding to two receivers: the text report in the view and a collector that builds the
// model for saving. The collector replaces collected_ only when the check has run, so a check that
// did not run leaves the earlier model in place.
void MainWindow::CheckSite() {
  CheckReport report(*this);
  CheckProgress progress;  // the window shows no progress of a check
  CheckOptions options = ChosenCheckOptions();
  // Without a root page the check only says so.
  if (!tables_.rootPage.empty()) {
    std::optional<WindowRun> run = ConfigureRun();
    if (!run) return;
    // Assigned for every configured run, so a base left by earlier settings or another site does
    // not linger in the tables.
    tables_.rootRelativeBase = run->config.rootRelativeBase;
    options = run->config.check;
    // The configuration replaced the options as a whole, so what the window decides is laid over
    // it again. The scan mode needs no such step, as ConfigureRun has already passed that box on
    // through settings_. The page size in `boxes` is the untouched default, which therefore holds
    // whatever the configuration says.
    const CheckOptions boxes = ChosenCheckOptions();
    options.listUnused = boxes.listUnused;
    options.listExternal = boxes.listExternal;
    options.maxPageSize = boxes.maxPageSize;
  }
  auto collected = std::make_unique<report::ReportCollector>(tables_.rootPage, options);
  FindingsFanOut findings;
  findings.Add(report, nullptr);
  findings.Add(*collected, nullptr);
  // A check appends its report to what the view holds: show it from its start.
  const int reportStart = report_->Count();
  // The qualified name reaches the engine's function; inside the class, CheckSite alone would mean
  // this method.
  const CheckSummary summary = vestrel::CheckSite(tables_, options, findings, *notices_, progress);
  report_->ShowFrom(reportStart);
  if (summary.ran) collected_ = std::move(collected);
  if (summary.ran) ShowButtons(AfterCheckNotice(buttons_, summary.externalLinks > 0));
}

void MainWindow::PrintReport() {
  if (!ActiveDialogs().Execute(*printDialog_)) return;
  vestrel::PrintReport(*report_, *printDialog_->printer());
}

// The model goes with the text, so after clearing there is nothing to save until another check has
// run.
void MainWindow::ClearReport() {
  report_->Clear();
  collected_.reset();
}

void MainWindow::ShowHelp() {
  if (help_) ActiveDialogs().Execute(*help_);
}

// The settings are read and the cache opened before verifying_ is set, so the early returns leave
// the buttons and the flags as they were. Without a root page the links are verified with default
// options and no cache.
void MainWindow::VerifyLinks() {
  // A second run inside this one would interleave two reports.
  if (verifying_) return;
  VerifyOptions options;
  // Declared outside the block that fills it, because options.cache points to it for the whole
  // verification and it is saved afterwards.
  std::optional<VerdictCache> cache;
  std::string cacheFile;
  if (!tables_.rootPage.empty()) {
    std::optional<WindowRun> run = ConfigureRun();
    if (!run) return;
    // http_ outlives a single run, so the current settings are applied to it again before each
    // configured one.
    run->config.ApplyTo(http_);
    options = run->config.verify;
    if (run->cacheFile) {
      cacheFile = *run->cacheFile;
      cache.emplace(cacheFile, run->cacheAge);
      std::string message;
      const VerdictCache::Opened opened = cache->Load(message);
      if (opened == VerdictCache::Opened::kUnwritable) {
        ShowCannotRun(cacheFile + ": " + message);
        return;
      }
      // The verification then goes on without a cache, and the save after it is skipped too. The
      // reset has to come before the next line, which would otherwise hand out a pointer to a
      // destroyed cache.
      if (opened == VerdictCache::Opened::kLeftAlone) cache.reset();
      options.cache = cache ? &*cache : nullptr;
    }
  }
  verifying_ = true;
  // An earlier stop leaves the flag set, and this run would start with a stop already asked for.
  stopRequested_ = false;
  ShowButtons(WhileVerifying(buttons_));
  VerificationReport report(*this);
  FindingsFanOut verdicts;
  verdicts.Add(report);
  // If a check's model is at hand, it receives the verdicts as well, so a report saved afterwards
  // can carry them.
  if (collected_) verdicts.Add(*collected_);
  const VerifySummary summary =
      VerifyExternalLinks(tables_.external, http_, verdicts, *notices_, *this, options);
  // Saving does not depend on how the run ended, so a stopped verification keeps its verdicts as
  // well. A failed save is told, and the rest goes on.
  if (std::string why; cache && !cache->Save(std::chrono::system_clock::now(), why))
    ShowCannotRun(cacheFile + ": " + why);
  ShowButtons(AfterVerificationNotice(buttons_, summary.stopped));
}

void MainWindow::ListLinks() {
  // The verification's report is being written into the same view.
  if (verifying_) return;
  ListExternalLinks(tables_.external, *report_, *notices_);
}

void MainWindow::ListUnconfirmed() {
  if (verifying_) return;
  ListUnconfirmedLinks(tables_.external, *report_, *notices_);
}

void MainWindow::CopySelection() {
  report_->copy();
}

void MainWindow::ShowReportMenu(const QPoint& at) {
  // The further entries join the menu at its first opening. Testing for one of them keeps later
  // openings from adding them and the separators again.
  if (!reportMenu_->actions().contains(openPageAction_)) {
    reportMenu_->addSeparator();
    reportMenu_->addActions({openPageAction_, openFolderAction_, copyPathAction_});
    reportMenu_->addSeparator();
    reportMenu_->addActions({saveAction_, settingsAction_});
  }
  saveAction_->setEnabled(collected_ != nullptr);
  // Stored in a member because popup returns at once and the chosen action runs later. On a line
  // without a link it is empty, which turns the three link entries off.
  menuLink_ = report_->LinkOfLine(report_->LineAt(at));
  for (QAction* action : {openPageAction_, openFolderAction_, copyPathAction_})
    action->setEnabled(menuLink_.has_value());
  // For a scroll area the requested position counts from the viewport, so the viewport has to
  // translate it to the screen.
  reportMenu_->popup(report_->viewport()->mapToGlobal(at));
}

void MainWindow::OpenLinkPage() {
  if (menuLink_) QDesktopServices::openUrl(QUrl::fromLocalFile(menuLink_->page));
}

void MainWindow::OpenLinkFolder() {
  if (!menuLink_) return;
  // The target is missing; its folder may be too.
  QDir folder = QFileInfo(menuLink_->target).absoluteDir();
  while (!folder.exists() && folder.cdUp()) {
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(folder.absolutePath()));
}

void MainWindow::CopyLinkPath() {
  if (menuLink_) QApplication::clipboard()->setText(menuLink_->page);
}

void MainWindow::SaveReportAs() {
  // The report is the one shown: none before a check, none while a
  // verification is still adding to it.
  if (!collected_ || verifying_) return;
  if (!ActiveDialogs().Execute(*saveDialog_)) return;
  const QStringList chosen = saveDialog_->selectedFiles();
  if (chosen.isEmpty()) return;
  // Plain text is the fallback when neither the file name nor the chosen filter settles a format.
  const report::ReportFormat format =
      SavedReportFormat(chosen.first(), saveDialog_->selectedNameFilter())
          .value_or(report::ReportFormat::kText);
  const QString path = WithReportExtension(chosen.first(), format);
  QStringList lines;
  // SaveReport receives the lines as shown beside the model, so the view must still hold the
  // report the model was collected from.
  for (int i = 0; i < report_->Count(); ++i) lines << report_->LineText(i);
  std::string why;
  if (!SaveReport(QFile::encodeName(path).toStdString(), format, collected_->model(),
                  lines.join(QLatin1Char('\n')), why)) {
    // The reason names the file.
    ActiveDialogs().Message(this, QString::fromLocal8Bit(why.c_str()),
                            QStringLiteral("保存できません"), QMessageBox::Warning);
  }
}

// The check box holds the live choice of reading, so it is copied into settings_ before they are
// used. A failure has already been shown when this returns nullopt; callers just leave.
std::optional<WindowRun> MainWindow::ConfigureRun() {
  settings_.fullReading = fullScanBox_->isChecked();
  std::string error;
  std::optional<WindowRun> run = ConfigureWindowRun(settings_, tables_.rootPage, error);
  if (!run) ShowCannotRun(error);
  return run;
}

void MainWindow::ShowCannotRun(const std::string& why) {
  ActiveDialogs().Message(this, QString::fromLocal8Bit(why.c_str()),
                          QStringLiteral("チェックできません"), QMessageBox::Warning);
}

// Nothing chosen takes effect until SettingsError finds no fault, so a cancelled or refused dialog
// leaves the capacities and the stored settings as they were. Not available during a verification,
// which was configured from the current settings.
void MainWindow::ShowSettings() {
  if (verifying_) return;
  settings_.fullReading = fullScanBox_->isChecked();
  settingsDialog_->Show(settings_);
  if (!ActiveDialogs().Execute(*settingsDialog_)) return;
  const CheckSettings chosen = settingsDialog_->Chosen();
  // Settings that cannot be taken are told now, not at the next check.
  if (const std::string error = SettingsError(chosen); !error.empty()) {
    ShowCannotRun(error);
    return;
  }
  // Worked out before tables_.limits is overwritten below; afterwards the two sides would be
  // equal.
  const bool limitsChanged = LimitsOf(chosen).files != tables_.limits.files;
  settings_ = chosen;
  SaveCheckSettings(settings_);
  fullScanBox_->setChecked(settings_.fullReading);
  tables_.limits = LimitsOf(settings_);
  // The inventory was taken within the old capacities: take it again.
  if (limitsChanged && !tables_.rootPage.empty() && buttons_.choose) OpenSite(tables_.rootPage);
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The layout pass belongs to the first time the window comes up; later
  // showings keep the place and size the user gave it.
  if (activated_) return;
  activated_ = true;
  // ArrangeControls reads the widths of the strip and the status bar, which the layout settles
  // when the window comes up.
  RunHandler([this] { ArrangeControls(); });
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // The test on `choose` ties drops to the same rule as the file button: while that is off, a drop
  // cannot replace the root page.
  if (!DroppedPath(*event->mimeData()).empty() && buttons_.choose) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const std::string path = DroppedPath(*event->mimeData());
  // Tested again at the drop, because the button states may have changed since the drag entered
  // the window.
  if (path.empty() || !buttons_.choose) return;
  event->acceptProposedAction();
  // RunHandler calls the lambda before it returns, so capturing the local path by reference holds.
  RunHandler([this, &path] { OpenSite(path); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The stop is asked for before the base class handles the event: a close that arrives through
  // ServeEvents finds VerifyLinks still on the call stack.
  RunHandler([this] { WindowClosing(); });
  QWidget::closeEvent(event);
}

}  // namespace vestrel
