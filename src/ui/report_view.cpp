#include "ui/report_view.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <utility>

#include "ui/report_text.h"

namespace vestrel {

namespace {

// Lines written per turn of the event loop: a few milliseconds' work.
constexpr size_t kChunkLines = 2000;

QColor ColorOf(LineColor color) {
  return color == LineColor::kRed ? QColor(255, 0, 0) : Qt::black;
}

}  // namespace

ReportView::ReportView(QWidget* parent) : QPlainTextEdit(parent) {
  chunkTimer_.setInterval(0);
  connect(&chunkTimer_, &QTimer::timeout, this, &ReportView::WriteChunk);
}

void ReportView::Clear() {
  waiting_.clear();
  chunkTimer_.stop();
  showFrom_ = -1;
  clear();
}

void ReportView::AddLine(std::string_view line, LineColor color) {
  waiting_.push_back({DecodeReportText(line), color});
  if (!chunkTimer_.isActive()) chunkTimer_.start();
}

int ReportView::Count() const {
  return ViewLineCount() + static_cast<int>(waiting_.size());
}

std::string ReportView::Line(int index) const {
  return LineText(index).toStdString();
}

QString ReportView::LineText(int index) const {
  const int inView = ViewLineCount();
  if (index < inView) return document()->findBlockByNumber(index).text();
  const size_t waiting = static_cast<size_t>(index - inView);
  return waiting < waiting_.size() ? waiting_[waiting].text : QString();
}

void ReportView::WriteChunk() {
  WriteWaiting(std::min(kChunkLines, waiting_.size()));
}

void ReportView::WriteWaiting(size_t count) {
  if (count == 0) return;
  // Appends are not the user's edits: keep them out of the undo history,
  // which would otherwise hold a copy of the whole report.
  document()->setUndoRedoEnabled(false);
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  cursor.beginEditBlock();
  if (!cursor.block().text().isEmpty()) cursor.insertBlock();  // typed text without a line end
  QTextCharFormat format;
  for (size_t i = 0; i < count; ++i) {
    const WaitingLine& line = waiting_[i];
    format.setForeground(ColorOf(line.color));
    cursor.insertText(line.text, format);
    cursor.insertBlock(QTextBlockFormat(), format);
  }
  cursor.endEditBlock();
  document()->setUndoRedoEnabled(true);
  waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(count));
  if (waiting_.empty()) chunkTimer_.stop();
  ScrollOnceWritten();
}

void ReportView::ShowFrom(int index) {
  showFrom_ = index;
  ScrollOnceWritten();
}

void ReportView::ScrollOnceWritten() {
  if (showFrom_ < 0 || showFrom_ >= ViewLineCount()) return;
  const int line = std::exchange(showFrom_, -1);
  setTextCursor(QTextCursor(document()->findBlockByNumber(line)));
  // Without line wrapping the scroll bar counts lines.
  verticalScrollBar()->setValue(line);
}

int ReportView::ViewLineCount() const {
  const QTextDocument* doc = document();
  // Every appended line ends with a line end, which leaves an empty last block.
  return doc->lastBlock().text().isEmpty() ? doc->blockCount() - 1 : doc->blockCount();
}

}  // namespace vestrel
