// The application's exception display: an error that escapes an event
// handler is shown in a modal box, and the program goes on.
#pragma once

#include <QString>
#include <exception>
#include <string>

namespace vestrel {

/// The message as shown: a full stop is added when its last byte sorts after ".".
std::string WithFullStop(std::string message);

/// The application's title, from its executable's path: the file name without
/// folder and extension, its first letter upper case and the rest lower case.
QString ApplicationTitle(const QString& executablePath);

/// Shows `error` in a modal box with the stop icon, captioned with the
/// application's title.
void ShowException(const std::exception& error);

/// Runs an event handler; an error that escapes it is shown, and the caller
/// carries on as if the handler had returned.
template <typename Handler>
void RunHandler(Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowException(error);
  }
}

}  // namespace vestrel
