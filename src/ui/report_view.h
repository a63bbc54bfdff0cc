// The report area: a text view whose lines the engine appends in black or red
// and the user may edit, select and copy. Appends are cheap: they wait in a
// queue from which the view takes them in chunks whenever the event loop
// runs, so that a report of many thousands of lines neither slows the check
// that writes it nor freezes the window that shows it.
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QTimer>
#include <deque>
#include <string>
#include <string_view>

#include "platform/report_area.h"

namespace vestrel {

class RichEdit : public QPlainTextEdit, public ReportArea {
 public:
  explicit RichEdit(QWidget* parent = nullptr);

  void Clear() override;
  void Add(std::string_view line) override;
  void SetColor(TColor color) override;
  /// Lines in the view and still waiting; a final line end starts no line.
  int Count() const override;
  /// Line `index` in UTF-8; empty when there is no such line.
  std::string Line(int index) const override;

  /// Line `index` as shown.
  QString LineText(int index) const;
  /// Writes every waiting line into the view at once.
  void Flush() { WriteWaiting(waiting_.size()); }

 private:
  struct WaitingLine {
    QString text;
    TColor color;
  };

  void WriteChunk();
  void WriteWaiting(size_t count);
  int ViewLineCount() const;

  std::deque<WaitingLine> waiting_;
  QTimer chunkTimer_;
  TColor color_ = TColor::clBlack;
};

}  // namespace vestrel
