#include "ui/status_bar.h"

#include <QLabel>

namespace vestrel {

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
  // The panels stay out of the bar's layout, which would otherwise make the
  // window at least as wide as they are together.
  for (size_t i = 0; i < panels_.size(); ++i) {
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("Panels%1").arg(i));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setIndent(2);
    panels_[i] = panel;
  }
  PlacePanels();
}

void StatusBar::SetPanelWidth(int index, int width) {
  widths_.at(index) = width;
  PlacePanels();
}

int StatusBar::PanelWidth(int index) const {
  return widths_.at(index);
}

void StatusBar::resizeEvent(QResizeEvent* event) {
  QStatusBar::resizeEvent(event);
  PlacePanels();
}

void StatusBar::PlacePanels() {
  int left = 0;
  for (size_t i = 0; i < panels_.size(); ++i) {
    panels_[i]->setGeometry(left, 0, widths_[i], height());
    left += widths_[i];
  }
}

}  // namespace vestrel
