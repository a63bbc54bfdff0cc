/*
 * Draws the frame first, then the caption inside it.
 */
#include "ui/panel.h"

#include <QPainter>

namespace vestrel {

Panel::Panel(const QString& caption, QWidget* parent) : QFrame(parent), caption_(caption) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
}

void Panel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  QRect area = contentsRect();
  // Taking the left inset off twice keeps both margins equal: pinned at 100 with inset 1, the text
  // gets 98.
  if (captionWidth_ > 0) area.setWidth(captionWidth_ - 2 * area.left());
  painter.drawText(area, Qt::AlignCenter, caption_);
}

}  // namespace vestrel
