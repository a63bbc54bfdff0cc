// The status bar with two text panels side by side from its left edge, each
// of the width set for it, whatever the bar's own width.
#pragma once

#include <QStatusBar>
#include <array>

class QLabel;

namespace vestrel {

class StatusBar : public QStatusBar {
 public:
  explicit StatusBar(QWidget* parent);

  QLabel* Panel(int index) const { return panels_.at(index); }
  void SetPanelWidth(int index, int width);
  int PanelWidth(int index) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlacePanels();

  std::array<QLabel*, 2> panels_{};
  std::array<int, 2> widths_ = {500, 300};  // as loaded, before the layout pass
};

}  // namespace vestrel
