// Helpers of the window tests: the design density, check tables that live as
// long as a test, finding a window's controls by their object names, showing
// a window and letting it settle, reading a control's caption, the colour of a
// report line.
#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <stdexcept>
#include <string>

#include "ui/report_view.h"

namespace vestrel::testing {

/// The text height at which the windows are designed (120 pixels per inch).
inline constexpr int DesignTextHeight = 15;

/// The one object of type T named `name` among the window's own objects (not
/// those of a dialog it owns, such as the help window). Throws, failing the
/// test, when there is none or more than one.
template <typename T = QWidget>
T& Child(const QObject& window, const char* name) {
  T* found = nullptr;
  int matches = 0;
  for (T* object : window.findChildren<T*>(QString::fromLatin1(name))) {
    bool ownedByADialog = false;
    for (const QObject* up = object->parent(); up && up != &window; up = up->parent())
      ownedByADialog = ownedByADialog || qobject_cast<const QDialog*>(up) != nullptr;
    if (ownedByADialog) continue;
    found = object;
    ++matches;
  }
  if (matches != 1) throw std::runtime_error(std::to_string(matches) + " objects named " + name);
  return *found;
}

inline QPushButton& Button(const QObject& window, const char* name) {
  return Child<QPushButton>(window, name);
}

/// The main window's report view.
inline ReportView& Report(const QObject& window) {
  return Child<ReportView>(window, "Memo1");
}

/// Every line of the report, waiting ones included.
inline QStringList ReportLines(const ReportView& report) {
  QStringList lines;
  for (int i = 0; i < report.Count(); ++i) lines << report.LineText(i);
  return lines;
}

/// Serves the pending events, the report view's deferred appends among them.
inline void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

inline void ShowAndSettle(QWidget& window) {
  window.show();
  (void)QTest::qWaitForWindowExposed(&window);
  Settle();
}

inline QString CaptionOf(const QWidget& widget) {
  if (auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
  if (auto* box = qobject_cast<const QGroupBox*>(&widget)) return box->title();
  if (auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
  return {};
}

/// The colour of the text of report line `index` (once written into the view).
inline QColor ColorOfLine(const ReportView& report, int index) {
  QTextCursor cursor(report.document()->findBlockByNumber(index));
  cursor.movePosition(QTextCursor::NextCharacter);
  return cursor.charFormat().foreground().color();
}

}  // namespace vestrel::testing
