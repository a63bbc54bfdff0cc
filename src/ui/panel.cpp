/*
 * Paints the frame first, then centres the caption within contentsRect(), which keeps the text
 * inside the border.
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
  painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
}

}  // namespace vestrel
