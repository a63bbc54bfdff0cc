/*
 * Turns 9 points into whole pixels at the primary screen's vertical logical density: 120 gives 15,
 * 96 gives 12.
 */
#include "ui/form_scale.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace vestrel {

int ScreenTextHeight() {
  constexpr double kPoints = 9.0;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  return static_cast<int>(std::lround(kPoints * dpi / 72.0));
}

}  // namespace vestrel
