/*
 * Turns raw bytes into text that a report format can hold, each function building a new string in
 * one pass over its input. EscapeBytes comes first, as it makes the bytes valid UTF-8;
 * EscapeMarkup and CodeSpan then work on its result, and UnescapeBytes reverses it. UriPath and
 * FileUri take the raw path instead, since percent-encoding can carry any byte.
 */
#include "report/text_escape.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/control_bytes.h"
#include "engine/extract/ascii.h"

namespace vestrel::report {

namespace {

bool ForbiddenInXml(char32_t c) {
  return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF;
}

}  // namespace

std::string EscapeBytes(std::string_view bytes, Escape mode) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    char32_t c = 0;
    const size_t length = Utf8SequenceAt(bytes, i, c);
    // A length of 0 is tested first, so ForbiddenInXml sees only a decoded character. An invalid
    // byte is escaped alone and decoding resumes at the next one; a forbidden character goes
    // whole, so U+FFFE becomes \xEF\xBF\xBE.
    if (length == 0 || (mode == Escape::kXml && ForbiddenInXml(c))) {
      const size_t count = length == 0 ? 1 : length;
      for (size_t k = 0; k < count; ++k) AppendHexByte(out, static_cast<uint8_t>(bytes[i + k]));
      i += count;
      continue;
    }
    if (c == '\\')
      out += "\\\\";
    else
      out.append(bytes.substr(i, length));
    i += length;
  }
  return out;
}

std::string UnescapeBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      // The pair is tested before \x: a path that holds the four characters \x41 was escaped to
      // \\x41 and must come back as it was, not as A. An incomplete escape such as \x4 at the end
      // is kept as it is.
      if (text[i + 1] == '\\') {
        out += '\\';
        ++i;
        continue;
      }
      if (text[i + 1] == 'x' && i + 3 < text.size() && HexValue(text[i + 2]) >= 0 &&
          HexValue(text[i + 3]) >= 0) {
        out += static_cast<char>(HexValue(text[i + 2]) * 16 + HexValue(text[i + 3]));
        i += 3;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Each input character is replaced once, so the "&" of a reference just written is not escaped
// again.
std::string EscapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      // As references, so that a parser's normalisation of white space in
      // attribute values and of line ends keeps them.
      case '\t':
        out += "&#9;";
        break;
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string CodeSpan(std::string_view text, CodeSpanIn place) {
  size_t longest = 0;
  for (size_t run = 0; const char c : text) {
    // Any other character ends the run, so a``b`c has a longest run of 2 and gets a fence of
    // three.
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  const std::string fence(longest + 1, '`');
  // None is no span: one space, which a span of spaces only keeps.
  if (text.empty()) text = " ";
  const bool pad = text.front() == '`' || text.back() == '`' ||
                   (text.front() == ' ' && text.back() == ' ' &&
                    text.find_first_not_of(' ') != std::string_view::npos);
  std::string span = fence;
  if (pad) span += ' ';
  for (const char c : text) {
    if (c == '|' && place == CodeSpanIn::kTableCell) span += '\\';
    span += c;
  }
  if (pad) span += ' ';
  return span + fence;
}

std::string UriPath(std::string_view path) {
  std::string uri;
  for (const char c : path) {
    // Unsigned, so that a high byte such as 0x83 shifts down to 8 and not to a negative number.
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
        b == '.' || b == '_' || b == '~' || b == '/') {
      uri += c;
    } else {
      uri += '%';
      uri += HexDigit(b >> 4);
      uri += HexDigit(b);
    }
  }
  return uri;
}

std::string FileUri(std::string_view absolutePath) {
  return "file://" + UriPath(absolutePath);
}

}  // namespace vestrel::report
