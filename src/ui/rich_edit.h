// The report area as a rich-text view: the engine appends lines in black or
// red, the user may edit, select and copy them. Appends are gathered and
// written into the view when control returns to the event loop, so that a
// report of many thousands of lines goes in as one edit.
#pragma once

#include <QString>
#include <QTextEdit>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report_area.h"

namespace vestrel {

class RichEdit : public QTextEdit, public ReportArea {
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
  /// Writes the waiting lines into the view.
  void Flush();

 private:
  struct PendingLine {
    QString text;
    TColor color;
  };

  int ViewLineCount() const;

  std::vector<PendingLine> pending_;
  TColor color_ = TColor::clBlack;
};

}  // namespace vestrel
