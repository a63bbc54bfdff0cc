// Control bytes where a person reads them. A terminal obeys a C0 control or
// DEL: ESC starts a sequence that may erase a line or set the window's title,
// CR goes back to the line's start, LF starts a line of its own. The text
// report, the progress line and the messages show such bytes as "\xHH" and
// every other byte as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vestrel {

/// Appends `byte` as "\xHH", its hex digits in upper case.
void AppendHexByte(std::string& out, uint8_t byte);

/// `text` with each C0 control but tab, and DEL, written as "\xHH". Every
/// other byte stays, so UTF-8 and Shift-JIS (whose second bytes are 0x40 and
/// above) keep their characters whole. The result is `text` itself when it
/// holds no such byte, else held in `room`.
std::string_view ShowControls(std::string_view text, std::string& room);

}  // namespace vestrel
