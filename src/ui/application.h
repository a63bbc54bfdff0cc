// The application object: Japanese faces and translation, and the catch for
// errors that escape the delivery of an event.
#pragma once

#include <QApplication>

namespace vestrel {

class VestrelApplication : public QApplication {
 public:
  VestrelApplication(int& argc, char** argv);

  /// Delivers the event; an error escaping its handler is shown and the
  /// event counts as not handled.
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace vestrel
