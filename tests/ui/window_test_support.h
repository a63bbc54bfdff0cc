// Helpers of the window tests: the design density, showing a window and
// letting it settle, reading a control's caption, the colour of a report line.
#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "checker/check_state.h"
#include "ui/rich_edit.h"

namespace vestrel::testing {

/// The text height at which the windows are designed (120 pixels per inch).
inline constexpr int DesignTextHeight = 15;

/// Check tables built before the window that uses them and released after it.
struct CheckTables {
  CheckTables() { InitCheckTables(state); }
  ~CheckTables() { ReleaseCheckTables(state); }
  CheckState state;
};

/// Serves the pending events, the report area's deferred appends among them.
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
inline QColor LineColor(const RichEdit& memo, int index) {
  QTextCursor cursor(memo.document()->findBlockByNumber(index));
  cursor.movePosition(QTextCursor::NextCharacter);
  return cursor.charFormat().foreground().color();
}

}  // namespace vestrel::testing
