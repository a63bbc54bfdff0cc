#include "checker/value_reader.h"

#include <cstdint>

#include "checker/resolver.h"

namespace vestrel {
namespace {

// Length of the UTF-8 sequence that `lead` begins, 0 when no sequence begins
// with it.
size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// True when `text` is well-formed UTF-8: no stray continuation byte, no
// overlong form, no surrogate, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = Utf8SequenceLength(lead);
    if (length == 0 || text.size() - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    if (length > 2) {
      const auto second = static_cast<unsigned char>(text[i + 1]);
      if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
          (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

bool IsShiftJisLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// A Shift-JIS value: a lead byte and the byte after it are one character, so
// a 0x5C in second place (表, ソ) is kept; every other "\" is a separator.
std::string ShiftJisPathOf(std::string_view raw) {
  std::string path(raw);
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsShiftJisLeadByte(static_cast<unsigned char>(path[i]))) {
      ++i;
    } else if (path[i] == '\\') {
      path[i] = '/';
    }
  }
  return path;
}

}  // namespace

std::string LinkPathOf(std::string_view raw) {
  if (raw.find('\\') == std::string_view::npos) return std::string(raw);
  if (!IsValidUtf8(raw)) return ShiftJisPathOf(raw);
  std::string path(raw);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

void ReadLinkValue(CheckContext& ctx) {
  Document& doc = ctx.state.Doc;
  const std::string_view text(doc.DocText.data(), static_cast<size_t>(doc.DocSize));
  int64_t pos = doc.ScanPos;
  const int64_t size = doc.DocSize;

  char opening = 0;
  if (pos < size && (text[pos] == '"' || text[pos] == '\'')) opening = text[pos++];

  std::string raw;
  while (pos < size) {
    const char b = text[pos++];
    if (b == '"' || b == '?' || b == '>' || (b == '\'' && opening == '\'')) break;
    if (b == ' ') {
      // A pair of spaces is dropped and the value goes on; a single one ends it.
      if (pos < size && text[pos] == ' ') {
        ++pos;
        continue;
      }
      break;
    }
    raw.push_back(b);
  }
  doc.ScanPos = static_cast<int32_t>(pos);
  ResolveLink(ctx, raw, LinkPathOf(raw));
}

}  // namespace vestrel
