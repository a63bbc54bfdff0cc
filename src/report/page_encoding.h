// The encoding a page declares, and the text of its bytes in it: the machine
// formats write a Shift-JIS link as the text it stands for, not as escapes,
// when its page says how it is encoded and the decoding loses nothing.
#pragma once

#include <iconv.h>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vestrel::report {

enum class PageEncoding {
  kUnknown,  ///< no declaration, or a label this program does not decode
  kUtf8,
  kUtf16Le,  ///< from a byte order mark only
  kUtf16Be,
  kShiftJis,
  kEucJp,
  kIso2022Jp,
  kWindows1252,
};

/// How many bytes of a page the declaration is looked for in.
inline constexpr size_t kPrescanBytes = 1024;

/// The encoding a label names, as the WHATWG Encoding standard maps the labels
/// of the encodings above (ASCII white space around it ignored, any letter
/// case); kUnknown for any other label.
PageEncoding EncodingOfLabel(std::string_view label);

/// The name the report gives the encoding ("Shift_JIS", "EUC-JP", ...); empty
/// for kUnknown.
std::string_view EncodingName(PageEncoding encoding);
/// iconv's name of a legacy encoding a page may declare; null for Unicode
/// and for none.
const char* IconvNameOf(PageEncoding encoding);

/// The encoding a page declares in its first kPrescanBytes bytes (`head` may
/// hold more; they are not looked at), after HTML's prescan of a byte stream:
/// a UTF-8 or UTF-16 byte order mark; else an XML declaration's encoding at
/// the very start; else the first <meta charset> or <meta http-equiv=
/// "Content-Type" content="...; charset=..."> outside comments. kUnknown when
/// there is none, or when the first one names a label EncodingOfLabel does
/// not know.
PageEncoding PrescanEncoding(std::string_view head);

/// The first kPrescanBytes bytes of the regular file at `path` (fewer when it
/// is shorter); nullopt when it cannot be opened or read, or is no regular
/// file.
std::optional<std::string> ReadPageHead(const std::string& path);

/// Gives the first bytes of a page, as ReadPageHead does: tests give heads
/// without files.
using PageHeadReader = std::function<std::optional<std::string>(const std::string& path)>;

/// Decodes bytes to UTF-8 with the C library's iconv, keeping its conversion
/// descriptors for the next value. Shift_JIS is decoded as CP932 and
/// windows-1252 as CP1252, the forms that Windows wrote. Not thread-safe.
class LosslessDecoder {
 public:
  LosslessDecoder() = default;
  ~LosslessDecoder();
  LosslessDecoder(const LosslessDecoder&) = delete;
  LosslessDecoder& operator=(const LosslessDecoder&) = delete;

  /// The UTF-8 text of `bytes` in `encoding` when all of them decode and
  /// encoding that text again gives exactly `bytes`; else nullopt. Always
  /// nullopt for kUnknown, UTF-8 and UTF-16.
  std::optional<std::string> Decode(std::string_view bytes, PageEncoding encoding);

 private:
  struct Pair {
    iconv_t decode = reinterpret_cast<iconv_t>(-1);
    iconv_t encode = reinterpret_cast<iconv_t>(-1);
    bool opened = false;
  };
  static constexpr size_t kEncodings = static_cast<size_t>(PageEncoding::kWindows1252) + 1;
  std::array<Pair, kEncodings> pairs_{};
};

/// LosslessDecoder::Decode on a decoder of its own.
std::optional<std::string> DecodeLosslessly(std::string_view bytes, PageEncoding encoding);

}  // namespace vestrel::report
