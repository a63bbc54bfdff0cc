// Character references of HTML attribute values: "&amp;", "&#47;", "&#x2F;"...
// decoded by the rules of HTML's tokenizer for a reference inside an attribute
// value (the character reference state and the states after it):
//   - numeric, decimal "&#47;" or hexadecimal "&#x2F;" / "&#X2f;", with or
//     without the final ';': 0, a value above U+10FFFF and a surrogate give
//     U+FFFD; 0x80 to 0x9F give the windows-1252 characters HTML puts there
//     (0x80 the euro sign, 0x96 the en dash...; 0x81, 0x8D, 0x8F, 0x90 and
//     0x9D stay as they are); every other value is kept, control characters
//     and noncharacters included. "&#" or "&#x" without a digit stays as
//     written;
//   - named: every name of HTML's table of named character references, the
//     2,231 entries of the standard's entities.json: 2,125 names from "AElig"
//     to "zwnj" in HTML's letter case ("amp" and "AMP", "eacute" and "Eacute";
//     "Amp" is none), written with the ';'. The 106 legacy names (amp, lt, gt,
//     quot, nbsp, copy, reg, the other Latin-1 signs and letters, and AMP, LT,
//     GT, QUOT, COPY, REG) are also known without the ';', except where HTML's
//     attribute rule keeps them as written: a name without ';' followed by '='
//     or an ASCII letter or digit ("?a=1&copy=2", "&notit;") stays as it is.
//     Other names ("&euro" without ';', "&unknown;") stay as written;
//   - decoded characters are written in UTF-8; every other byte of the value
//     is copied as it is (the page's bytes are never decoded or checked).
#pragma once

#include <string>
#include <string_view>

namespace vestrel {

/// Appends `value` to `out` with its character references decoded as HTML
/// does in an attribute value (numeric ones to UTF-8).
void AppendDecoded(std::string_view value, std::string& out);

}  // namespace vestrel
