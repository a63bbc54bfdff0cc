/*
 * Offers the other-encoding spellings of a link's name, built on iconv and the page's declared
 * encoding. The returned callable looks the encoding up per page, decodes the name from it, and
 * for valid UTF-8 also encodes the name into it. Its cache and open converters live in one shared
 * state.
 */
#include "report/other_encodings.h"

#include <iconv.h>

#include <map>
#include <memory>

#include "engine/extract/utf8.h"

namespace vestrel::report {
namespace {

/// `text` (UTF-8) in `encoding`, or nullopt when a character has no form in it.
std::optional<std::string> Encode(std::string_view text, PageEncoding encoding) {
  const char* name = IconvNameOf(encoding);
  if (name == nullptr) return std::nullopt;
  const iconv_t cd = iconv_open(name, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Four bytes per input byte covers ISO-2022-JP, where one ASCII character may need a three-byte
  // escape first; the 8 leaves room for the closing escape.
  std::string out(text.size() * 4 + 8, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* to = out.data();
  size_t outLeft = out.size();
  // The second call writes the closing escape of a stateful encoding; without it the round trip
  // below would not match.
  const bool converted = iconv(cd, &in, &inLeft, &to, &outLeft) != static_cast<size_t>(-1) &&
                         iconv(cd, nullptr, nullptr, &to, &outLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  if (!converted || inLeft != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

bool IsAsciiText(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

struct State {
  PageHeadReader readHead;
  std::map<std::string, PageEncoding, std::less<>> encodings;
  LosslessDecoder decoder;
};

}  // namespace

OtherEncodings OtherEncodingsOfPages(PageHeadReader readHead) {
  auto state = std::make_shared<State>();
  state->readHead = std::move(readHead);
  return [state](const std::string& page, std::string_view name) {
    std::vector<std::string> spellings;
    if (IsAsciiText(name)) return spellings;
    auto known = state->encodings.find(page);
    if (known == state->encodings.end()) {
      const std::optional<std::string> head = state->readHead(page);
      // An unreadable page is stored as kUnknown, so it is not read again.
      known = state->encodings.emplace(page, head ? PrescanEncoding(*head) : PageEncoding::kUnknown)
                  .first;
    }
    const PageEncoding encoding = known->second;
    if (IconvNameOf(encoding) == nullptr) return spellings;
    if (std::optional<std::string> text = state->decoder.Decode(name, encoding))
      spellings.push_back(std::move(*text));
    // Both spellings can apply: in windows-1252, C3 A9 decodes to "Ã©" and encodes to E9.
    if (IsValidUtf8(name)) {
      std::optional<std::string> bytes = Encode(name, encoding);
      if (bytes && state->decoder.Decode(*bytes, encoding) == name)
        spellings.push_back(std::move(*bytes));
    }
    return spellings;
  };
}

}  // namespace vestrel::report
