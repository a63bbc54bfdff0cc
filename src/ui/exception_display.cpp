/*
 * Turns an escaped exception into a modal error box, completing its text and deriving the caption
 * from the executable's name.
 */
#include "ui/exception_display.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "ui/dialogs.h"
#include "ui/report_text.h"

namespace vestrel {

std::string WithFullStop(std::string message) {
  // Unsigned, so that a last byte of 0x80 or above counts as after "."; "!" sorts before it and
  // gets no stop.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

QString ApplicationTitle(const QString& executablePath) {
  const QString name = QFileInfo(executablePath).completeBaseName();
  return name.left(1).toUpper() + name.mid(1).toLower();
}

void ShowException(const std::exception& error) {
  ActiveDialogs().Message(nullptr, DecodeReportText(WithFullStop(error.what())),
                          ApplicationTitle(QCoreApplication::applicationFilePath()),
                          QMessageBox::Critical);
}

}  // namespace vestrel
