#include "ui/rich_edit.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include "ui/report_text.h"

namespace vestrel {

namespace {

QColor ColorOf(TColor color) {
  return color == TColor::clRed ? QColor(255, 0, 0) : Qt::black;
}

}  // namespace

RichEdit::RichEdit(QWidget* parent) : QTextEdit(parent) {}

void RichEdit::Clear() {
  pending_.clear();
  clear();
}

void RichEdit::Add(std::string_view line) {
  if (pending_.empty()) QTimer::singleShot(0, this, &RichEdit::Flush);
  pending_.push_back({DecodeReportText(line), color_});
}

void RichEdit::SetColor(TColor color) {
  color_ = color;
}

int RichEdit::Count() const {
  return ViewLineCount() + static_cast<int>(pending_.size());
}

std::string RichEdit::Line(int index) const {
  return LineText(index).toStdString();
}

QString RichEdit::LineText(int index) const {
  const int inView = ViewLineCount();
  if (index >= inView) {
    const size_t waiting = static_cast<size_t>(index - inView);
    return waiting < pending_.size() ? pending_[waiting].text : QString();
  }
  return document()->findBlockByNumber(index).text();
}

void RichEdit::Flush() {
  if (pending_.empty()) return;
  // Appends are not the user's edits: keep them out of the undo history,
  // which would otherwise hold a copy of the whole report.
  document()->setUndoRedoEnabled(false);
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  cursor.beginEditBlock();
  if (!cursor.block().text().isEmpty()) cursor.insertBlock();  // typed text without a line end
  QTextCharFormat format;
  for (const PendingLine& line : pending_) {
    format.setForeground(ColorOf(line.color));
    cursor.insertText(line.text, format);
    cursor.insertBlock(QTextBlockFormat(), format);
  }
  cursor.endEditBlock();
  document()->setUndoRedoEnabled(true);
  pending_.clear();
}

int RichEdit::ViewLineCount() const {
  const QTextDocument* doc = document();
  // Every appended line ends with a line end, which leaves an empty last block.
  return doc->lastBlock().text().isEmpty() ? doc->blockCount() - 1 : doc->blockCount();
}

}  // namespace vestrel
