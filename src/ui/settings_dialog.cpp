/*
 * Builds a form of three groups of controls and copies a CheckSettings into it and back out. The
 * constructor sets up the controls without any settings, so Show is meant to run before the user
 * sees the dialog and Chosen after it is accepted. In between, the controls themselves hold the
 * values; no separate copy is kept. OK and Cancel just close the dialog with a result, so the
 * caller has to look at that result before using Chosen. Text is tidied on the way out, so Chosen
 * can differ from what Show was given.
 */
#include "ui/settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "verify/curl_transfer.h"

namespace vestrel {

namespace {

// Returns the control with its own type, so that creating, naming and storing it in a member fit
// in one expression.
template <typename T>
T* Named(T* control, const char* name) {
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

// The lower bound of 1 keeps zero from being entered. The range also holds for values set by code:
// with `most` at 256, a setting of 300 is shown, and read back, as 256.
QSpinBox* MakeSpinBox(QWidget* parent, const char* name, int most) {
  auto* box = Named(new QSpinBox(parent), name);
  box->setRange(1, most);
  return box;
}

QPlainTextEdit* MakeListEdit(QWidget* parent, const char* name) {
  auto* edit = Named(new QPlainTextEdit(parent), name);
  // One line is one entry, so a long entry must not wrap and look like two.
  edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab moves on to the next control instead of putting a tab character into the list.
  edit->setTabChangesFocus(true);
  // Room for about four lines: with a line spacing of 15 pixels the height is 15 * 4 + 8 = 68.
  edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 4 + 8);
  return edit;
}

/// One entry a line, blank lines and the spaces around each dropped.
QStringList LinesOf(const QPlainTextEdit& edit) {
  QStringList lines;
  // Splitting an empty text gives one empty string, not none; the check below drops it, so an
  // empty control yields an empty list.
  for (const QString& line : edit.toPlainText().split(QLatin1Char('\n'))) {
    const QString entry = line.trimmed();
    if (!entry.isEmpty()) lines << entry;
  }
  return lines;
}

/// Entries separated by commas, as --index-files takes them.
QStringList NamesOf(const QLineEdit& edit) {
  QStringList names;
  // "a.html, ,b.html" gives two names. Trimming also removes the space that Show puts after each
  // comma, so names shown come back unchanged.
  for (const QString& name : edit.text().split(QLatin1Char(','))) {
    const QString entry = name.trimmed();
    if (!entry.isEmpty()) names << entry;
  }
  return names;
}

}  // namespace

// Each control has a parent, directly or through its group box, and Qt deletes it with the dialog;
// the member pointers own nothing.
SettingsDialog::SettingsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SettingsDialog"));
  setWindowTitle(QStringLiteral("設定"));

  auto* reading = new QGroupBox(QStringLiteral("読み方"), this);
  // The two radio buttons exclude each other because they share the parent `reading`. Neither is
  // checked until Show runs.
  classicReading_ = Named(new QRadioButton(QStringLiteral("これまでの読み方"), reading), "Classic");
  fullReading_ = Named(new QRadioButton(QStringLiteral("ＨＴＭＬ全体"), reading), "Full");
  fragments_ = Named(
      new QCheckBox(QStringLiteral("アンカー（＃の後）をチェック（ＨＴＭＬ全体のとき）"), reading),
      "Fragments");
  orphans_ =
      Named(new QCheckBox(QStringLiteral("どこからもリンクされていないページもチェック"), reading),
            "Orphans");
  suggestions_ = Named(new QCheckBox(QStringLiteral("リンク切れの下に直し方の候補を表示"), reading),
                       "Suggestions");
  auto* readingLayout = new QVBoxLayout(reading);
  // The element type is spelled out because the pointers are of different classes, from which a
  // plain braced list could not deduce one.
  for (QWidget* control : std::initializer_list<QWidget*>{classicReading_, fullReading_, fragments_,
                                                          orphans_, suggestions_})
    readingLayout->addWidget(control);

  auto* site = new QGroupBox(QStringLiteral("サイト"), this);
  excludeLinks_ = MakeListEdit(site, "ExcludeLinks");
  excludePaths_ = MakeListEdit(site, "ExcludePaths");
  indexFiles_ = Named(new QLineEdit(site), "IndexFiles");
  // A placeholder is visible only while the field is empty and is no part of its text: Chosen then
  // returns an empty list, not these names.
  indexFiles_->setPlaceholderText(QStringLiteral("index.html, index.htm, index.shtml"));
  rootDir_ = Named(new QLineEdit(site), "RootDir");
  rootDir_->setPlaceholderText(QStringLiteral("ルートのＨＴＭＬのフォルダ"));
  capacities_ =
      Named(new QCheckBox(
                QStringLiteral("上限を使う（Ｆｉｌｅ 10,000、Ｄｉｒ 1,000、ページ 10,000）"), site),
            "Capacities");
  auto* siteLayout = new QFormLayout(site);
  siteLayout->addRow(QStringLiteral("除外するリンク（1行に1つ）"), excludeLinks_);
  siteLayout->addRow(QStringLiteral("除外するパス（1行に1つ）"), excludePaths_);
  siteLayout->addRow(QStringLiteral("インデックスファイル"), indexFiles_);
  siteLayout->addRow(QStringLiteral("ルートディレクトリ（/で始まるリンク）"), rootDir_);
  siteLayout->addRow(capacities_);

  auto* external = new QGroupBox(QStringLiteral("外部リンク"), this);
  jobs_ = MakeSpinBox(external, "Jobs", 256);
  perHost_ = MakeSpinBox(external, "PerHost", 256);
  // At most one day, in seconds (86,400).
  timeout_ = MakeSpinBox(external, "Timeout", 24 * 60 * 60);
  // The suffix is for display only; value() still gives the bare number.
  timeout_->setSuffix(QStringLiteral(" 秒"));
  accept_ = Named(new QLineEdit(external), "Accept");
  accept_->setPlaceholderText(QStringLiteral("200-299"));
  userAgent_ = Named(new QLineEdit(external), "UserAgent");
  // Shows what DefaultUserAgent returns, while an empty field is still read back as an empty
  // string.
  userAgent_->setPlaceholderText(QString::fromStdString(DefaultUserAgent()));
  cacheFile_ = Named(new QLineEdit(external), "CacheFile");
  cacheFile_->setPlaceholderText(QStringLiteral("なし"));
  auto* externalLayout = new QFormLayout(external);
  externalLayout->addRow(QStringLiteral("同時に調べる数"), jobs_);
  externalLayout->addRow(QStringLiteral("同じホストへ同時に"), perHost_);
  externalLayout->addRow(QStringLiteral("タイムアウト"), timeout_);
  externalLayout->addRow(QStringLiteral("正常とするステータス"), accept_);
  externalLayout->addRow(QStringLiteral("User-Agent"), userAgent_);
  externalLayout->addRow(QStringLiteral("確認結果のキャッシュ"), cacheFile_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ＯＫ"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(reading);
  layout->addWidget(site);
  layout->addWidget(external);
  layout->addWidget(buttons);
}

// Overwrites every control, so edits made since the last call are lost. Only the chosen radio
// button is set; checking it unchecks the other.
void SettingsDialog::Show(const CheckSettings& s) {
  (s.fullReading ? fullReading_ : classicReading_)->setChecked(true);
  fragments_->setChecked(s.fragments);
  orphans_->setChecked(s.orphans);
  suggestions_->setChecked(s.suggestions);
  excludeLinks_->setPlainText(s.excludeLinks.join(QLatin1Char('\n')));
  excludePaths_->setPlainText(s.excludePaths.join(QLatin1Char('\n')));
  indexFiles_->setText(s.indexFiles.join(QStringLiteral(", ")));
  rootDir_->setText(s.rootDir);
  capacities_->setChecked(s.designedCapacities);
  jobs_->setValue(s.jobs);
  perHost_->setValue(s.perHost);
  timeout_->setValue(s.timeoutSeconds);
  accept_->setText(s.accept);
  userAgent_->setText(s.userAgent);
  cacheFile_->setText(s.cacheFile);
}

// Reads the controls without changing them, so it can be called repeatedly. One radio button is
// enough to tell the reading, since the two exclude each other.
CheckSettings SettingsDialog::Chosen() const {
  CheckSettings s;
  s.fullReading = fullReading_->isChecked();
  s.fragments = fragments_->isChecked();
  s.orphans = orphans_->isChecked();
  s.suggestions = suggestions_->isChecked();
  s.excludeLinks = LinesOf(*excludeLinks_);
  s.excludePaths = LinesOf(*excludePaths_);
  s.indexFiles = NamesOf(*indexFiles_);
  s.rootDir = rootDir_->text().trimmed();
  s.designedCapacities = capacities_->isChecked();
  s.jobs = jobs_->value();
  s.perHost = perHost_->value();
  s.timeoutSeconds = timeout_->value();
  s.accept = accept_->text().trimmed();
  // Taken exactly as typed, while the other single-line fields lose the spaces around their text.
  s.userAgent = userAgent_->text();
  s.cacheFile = cacheFile_->text().trimmed();
  return s;
}

}  // namespace vestrel
