// A raised panel that draws its caption centred; its children cover it. A
// caption pinned to a width stays centred on that width when the panel
// widens, so that the controls that hide it at that width keep hiding it.
#pragma once

#include <QFrame>
#include <QString>

namespace vestrel {

class Panel : public QFrame {
 public:
  Panel(const QString& caption, QWidget* parent);

  QString caption() const { return caption_; }
  /// Centres the caption on the panel's first `width` pixels from now on.
  void PinCaption(int width) { captionWidth_ = width; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
  int captionWidth_ = 0;  ///< 0: centred on the panel's own width
};

}  // namespace vestrel
