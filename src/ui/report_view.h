// The report area: a text view whose lines the report writers append, each in
// black or red, and that the user may edit, select and copy. Appends are
// cheap: they wait in a queue from which the view takes them in chunks
// whenever the event loop runs, so that a report of many thousands of lines
// neither slows the check that writes it nor freezes the window that shows it.
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/report_sink.h"

namespace vestrel {

/// The page a report line names and the target of its broken link.
struct ReportLink {
  QString page;
  QString target;
};

class ReportView : public QPlainTextEdit, public ReportSink {
 public:
  explicit ReportView(QWidget* parent = nullptr);

  // ReportSink.
  void Clear() override;
  void AddLine(std::string_view line, LineColor color) override;

  /// Lines in the view and still waiting; a final line end starts no line.
  int Count() const;
  /// Line `index` in UTF-8; empty when there is no such line.
  std::string Line(int index) const;
  /// Line `index` as shown.
  QString LineText(int index) const;
  /// Writes every waiting line into the view at once.
  void Flush() { WriteWaiting(waiting_.size()); }
  /// Marks the line added last as naming `link`.
  void LinkLastLine(const ReportLink& link);
  /// The link line `index` names; nullopt for a line that names none.
  std::optional<ReportLink> LinkOfLine(int index) const;
  /// The line under `at`, a point of the viewport.
  int LineAt(const QPoint& at) const { return cursorForPosition(at).blockNumber(); }
  /// Called with the link of a line that names one when the line is
  /// double-clicked, or when Enter is pressed on it.
  void OnLinkActivated(std::function<void(const ReportLink&)> handler) {
    linkActivated_ = std::move(handler);
  }
  /// Scrolls line `index` to the top of the view and puts the cursor there,
  /// now or once the line is written.
  void ShowFrom(int index);

 private:
  struct WaitingLine {
    QString text;
    LineColor color;
    std::optional<ReportLink> link{};
  };

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  /// Hands the link of line `index` to the handler; false when it names none.
  bool ActivateLink(int index);

  void WriteChunk();
  void WriteWaiting(size_t count);
  int ViewLineCount() const;
  void ScrollOnceWritten();

  std::deque<WaitingLine> waiting_;
  QTimer chunkTimer_;
  std::function<void(const ReportLink&)> linkActivated_;
  int showFrom_ = -1;  ///< the line to scroll to once written; -1 for none
};

}  // namespace vestrel
