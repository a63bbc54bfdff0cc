// A raised panel that draws its caption centred; its children cover it.
#pragma once

#include <QFrame>
#include <QString>

namespace vestrel {

class Panel : public QFrame {
 public:
  Panel(const QString& caption, QWidget* parent);

  QString caption() const { return caption_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

}  // namespace vestrel
