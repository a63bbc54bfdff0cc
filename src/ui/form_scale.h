// Positions and sizes of the windows are designed in pixels at 120 pixels per
// inch, where the windows' font is 15 pixels high. At another density they
// scale with the font's text height over 15.
#pragma once

#include <QRect>

namespace vestrel {

inline constexpr int kDesignTextHeight = 15;

class FormScale {
 public:
  explicit FormScale(int textHeight) : textHeight_(textHeight) {}

  int textHeight() const { return textHeight_; }
  /// A designed length at this scale, rounded to the nearest pixel.
  int operator()(int designed) const {
    return (designed * textHeight_ + kDesignTextHeight / 2) / kDesignTextHeight;
  }
  QRect operator()(int left, int top, int width, int height) const {
    const FormScale& s = *this;
    return QRect(s(left), s(top), s(width), s(height));
  }

 private:
  int textHeight_;
};

/// The text height of a 9-point font at the primary screen's logical density.
int ScreenTextHeight();

}  // namespace vestrel
