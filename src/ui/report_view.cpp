/*
 * Queues report lines as they arrive and moves them into the text document in chunks, driven by a
 * zero-interval timer that runs only while lines wait. A line's number counts the document's lines
 * first and the queue after them, so lookups give the same answer before and after a line is
 * written. Links travel with the queued line and then sit on its text block. A requested scroll is
 * held until its line has reached the document.
 */
#include "ui/report_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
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

/// A written line's link, kept on its block so that it follows the line
/// through the user's edits.
class LinkData : public QTextBlockUserData {
 public:
  explicit LinkData(ReportLink named) : link(std::move(named)) {}
  ReportLink link;
};

QColor ColorOf(LineColor color) {
  return color == LineColor::kRed ? QColor(255, 0, 0) : Qt::black;
}

}  // namespace

ReportView::ReportView(QWidget* parent) : QPlainTextEdit(parent) {
  chunkTimer_.setInterval(0);
  connect(&chunkTimer_, &QTimer::timeout, this, &ReportView::WriteChunk);
}

// The queue and the pending scroll go too; otherwise old lines or an old position would turn up in
// the next report.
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

// With 10 lines in the view, index 12 is read from waiting_[2]; past the queue's end the text is
// empty.
QString ReportView::LineText(int index) const {
  const int inView = ViewLineCount();
  if (index < inView) return document()->findBlockByNumber(index).text();
  const size_t waiting = static_cast<size_t>(index - inView);
  return waiting < waiting_.size() ? waiting_[waiting].text : QString();
}

// 4500 waiting lines take three turns: 2000, 2000 and 500.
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
  // Without this the first queued line would join the typed text, and every later line number
  // would be one too low.
  if (!cursor.block().text().isEmpty()) cursor.insertBlock();  // typed text without a line end
  QTextCharFormat format;
  for (size_t i = 0; i < count; ++i) {
    const WaitingLine& line = waiting_[i];
    format.setForeground(ColorOf(line.color));
    cursor.insertText(line.text, format);
    // The block takes ownership of the LinkData. It must be set before insertBlock moves the
    // cursor on to the next block.
    if (line.link) cursor.block().setUserData(new LinkData(*line.link));
    cursor.insertBlock(QTextBlockFormat(), format);
  }
  cursor.endEditBlock();
  document()->setUndoRedoEnabled(true);
  waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(count));
  // A zero-interval timer left running would fire on every turn of the event loop.
  if (waiting_.empty()) chunkTimer_.stop();
  ScrollOnceWritten();
}

// Call it right after AddLine: the last line is the queue's back or, once the queue has been
// written out, the last line in the document.
void ReportView::LinkLastLine(const ReportLink& link) {
  if (!waiting_.empty()) {
    waiting_.back().link = link;
  } else if (const int written = ViewLineCount(); written > 0) {
    document()->findBlockByNumber(written - 1).setUserData(new LinkData(link));
  }
}

std::optional<ReportLink> ReportView::LinkOfLine(int index) const {
  if (index < 0) return std::nullopt;
  const int inView = ViewLineCount();
  if (index < inView) {
    // The static cast holds only as long as LinkData is the one kind of user data put on these
    // blocks.
    const auto* linkData =
        static_cast<const LinkData*>(document()->findBlockByNumber(index).userData());
    if (linkData == nullptr) return std::nullopt;
    return linkData->link;
  }
  const size_t waiting = static_cast<size_t>(index - inView);
  return waiting < waiting_.size() ? waiting_[waiting].link : std::nullopt;
}

bool ReportView::ActivateLink(int index) {
  const std::optional<ReportLink> link = LinkOfLine(index);
  if (!link || !linkActivated_) return false;
  // The handler gets a local copy, so it may clear the report without losing the link it was
  // given.
  linkActivated_(*link);
  return true;
}

void ReportView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (ActivateLink(LineAt(event->position().toPoint()))) return;
  QPlainTextEdit::mouseDoubleClickEvent(event);
}

void ReportView::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && event->modifiers() == Qt::NoModifier && ActivateLink(textCursor().blockNumber()))
    return;
  QPlainTextEdit::keyPressEvent(event);
}

void ReportView::ShowFrom(int index) {
  showFrom_ = index;
  ScrollOnceWritten();
}

void ReportView::ScrollOnceWritten() {
  // The request stays pending here, and WriteWaiting tries again after each chunk.
  if (showFrom_ < 0 || showFrom_ >= ViewLineCount()) return;
  const int line = std::exchange(showFrom_, -1);
  // Setting the cursor only brings the line into sight, so the scroll bar is set afterwards to put
  // it at the top.
  setTextCursor(QTextCursor(document()->findBlockByNumber(line)));
  // Without line wrapping the scroll bar counts lines.
  verticalScrollBar()->setValue(line);
}

// An empty document has one empty block and counts 0; "a" with a line end has two blocks and
// counts 1; "a" without one also counts 1.
int ReportView::ViewLineCount() const {
  const QTextDocument* doc = document();
  // Every appended line ends with a line end, which leaves an empty last block.
  return doc->lastBlock().text().isEmpty() ? doc->blockCount() - 1 : doc->blockCount();
}

}  // namespace vestrel
