// Conversions between the engine's byte strings and Qt's text. The engine
// writes its own messages in UTF-8 and copies bytes from pages and file names
// as they are, which on a Shift-JIS site are Shift-JIS.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace vestrel {

/// The text of engine bytes: UTF-8 when they are valid UTF-8, else Shift-JIS.
QString DecodeReportText(std::string_view bytes);

/// The Shift-JIS bytes of `text`; a character Shift-JIS lacks becomes "?".
std::string EncodeShiftJis(const QString& text);
QString DecodeShiftJis(std::string_view bytes);

}  // namespace vestrel
