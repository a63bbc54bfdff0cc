#include "report/page_encoding.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "report/text_escape.h"

namespace vestrel::report {

namespace {

bool IsSpace(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

/// Whether `s` holds `lower` (lower case) at `at`, in any letter case.
bool HasAt(std::string_view s, size_t at, std::string_view lower) {
  if (at > s.size() || s.size() - at < lower.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i)
    if (Lower(s[at + i]) != lower[i]) return false;
  return true;
}

struct Label {
  std::string_view label;
  PageEncoding encoding;
};

// The WHATWG labels of the encodings decoded here.
constexpr Label kLabels[] = {
    {"unicode-1-1-utf-8", PageEncoding::kUtf8},
    {"unicode11utf8", PageEncoding::kUtf8},
    {"unicode20utf8", PageEncoding::kUtf8},
    {"utf-8", PageEncoding::kUtf8},
    {"utf8", PageEncoding::kUtf8},
    {"x-unicode20utf8", PageEncoding::kUtf8},
    {"csshiftjis", PageEncoding::kShiftJis},
    {"ms932", PageEncoding::kShiftJis},
    {"ms_kanji", PageEncoding::kShiftJis},
    {"shift-jis", PageEncoding::kShiftJis},
    {"shift_jis", PageEncoding::kShiftJis},
    {"sjis", PageEncoding::kShiftJis},
    {"windows-31j", PageEncoding::kShiftJis},
    {"x-sjis", PageEncoding::kShiftJis},
    {"cseucpkdfmtjapanese", PageEncoding::kEucJp},
    {"cseucpkdjapanese", PageEncoding::kEucJp},  // also taken without the "fmt"
    {"euc-jp", PageEncoding::kEucJp},
    {"x-euc-jp", PageEncoding::kEucJp},
    {"csiso2022jp", PageEncoding::kIso2022Jp},
    {"iso-2022-jp", PageEncoding::kIso2022Jp},
    {"ansi_x3.4-1968", PageEncoding::kWindows1252},
    {"ascii", PageEncoding::kWindows1252},
    {"cp1252", PageEncoding::kWindows1252},
    {"cp819", PageEncoding::kWindows1252},
    {"csisolatin1", PageEncoding::kWindows1252},
    {"ibm819", PageEncoding::kWindows1252},
    {"iso-8859-1", PageEncoding::kWindows1252},
    {"iso-ir-100", PageEncoding::kWindows1252},
    {"iso8859-1", PageEncoding::kWindows1252},
    {"iso88591", PageEncoding::kWindows1252},
    {"iso_8859-1", PageEncoding::kWindows1252},
    {"iso_8859-1:1987", PageEncoding::kWindows1252},
    {"l1", PageEncoding::kWindows1252},
    {"latin1", PageEncoding::kWindows1252},
    {"us-ascii", PageEncoding::kWindows1252},
    {"windows-1252", PageEncoding::kWindows1252},
    {"x-cp1252", PageEncoding::kWindows1252},
    {"utf-16", PageEncoding::kUtf16Le},
    {"utf-16le", PageEncoding::kUtf16Le},
    {"unicode", PageEncoding::kUtf16Le},
    {"ucs-2", PageEncoding::kUtf16Le},
    {"csunicode", PageEncoding::kUtf16Le},
    {"iso-10646-ucs-2", PageEncoding::kUtf16Le},
    {"unicodefeff", PageEncoding::kUtf16Le},
    {"utf-16be", PageEncoding::kUtf16Be},
    {"unicodefffe", PageEncoding::kUtf16Be},
};

/// A page read as bytes cannot be UTF-16 when its declaration was found in
/// ASCII: HTML reads such a declaration as UTF-8.
PageEncoding DeclaredIn8Bits(PageEncoding encoding) {
  return encoding == PageEncoding::kUtf16Le || encoding == PageEncoding::kUtf16Be
             ? PageEncoding::kUtf8
             : encoding;
}

/// The walk of HTML's prescan over the head of a page. Running out of bytes
/// anywhere ends it without an answer, so a declaration cut off at the end of
/// the head is not taken.
class Prescan {
 public:
  explicit Prescan(std::string_view head) : s_(head) {}

  PageEncoding Run() {
    if (const std::optional<PageEncoding> xml = XmlDeclaration()) return *xml;
    while (at_ < s_.size()) {
      if (HasAt(s_, at_, "<!--")) {
        // To the first "-->", whose dashes may be those of "<!--".
        const size_t end = s_.find("-->", at_ + 2);
        if (end == std::string_view::npos) return PageEncoding::kUnknown;
        at_ = end + 3;
        continue;
      }
      if (HasAt(s_, at_, "<meta") && at_ + 5 < s_.size() &&
          (IsSpace(s_[at_ + 5]) || s_[at_ + 5] == '/')) {
        at_ += 6;
        std::optional<PageEncoding> declared;
        if (!Meta(declared)) return PageEncoding::kUnknown;
        if (declared) return DeclaredIn8Bits(*declared);
        ++at_;
        continue;
      }
      if (s_[at_] == '<' && at_ + 1 < s_.size() &&
          (IsLetter(s_[at_ + 1]) ||
           (s_[at_ + 1] == '/' && at_ + 2 < s_.size() && IsLetter(s_[at_ + 2])))) {
        // Another tag: its attributes skipped, so that none of their values
        // is read as a tag.
        while (at_ < s_.size() && !IsSpace(s_[at_]) && s_[at_] != '>') ++at_;
        Attribute attribute;
        bool found = false;
        do {
          if (!NextAttribute(attribute, found)) return PageEncoding::kUnknown;
        } while (found);
        ++at_;
        continue;
      }
      if (HasAt(s_, at_, "<!") || HasAt(s_, at_, "</") || HasAt(s_, at_, "<?")) {
        const size_t end = s_.find('>', at_ + 2);
        if (end == std::string_view::npos) return PageEncoding::kUnknown;
        at_ = end + 1;
        continue;
      }
      ++at_;
    }
    return PageEncoding::kUnknown;
  }

 private:
  struct Attribute {
    std::string name;
    std::string value;
  };

  /// The encoding of an XML declaration at the very start that names one.
  std::optional<PageEncoding> XmlDeclaration() {
    if (!s_.starts_with("<?xml") || s_.size() < 6 || !IsSpace(s_[5])) return std::nullopt;
    const size_t end = s_.find("?>");
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view decl = s_.substr(0, end);
    size_t i = 5;
    // Pseudo-attributes: name = "value" or 'value'.
    for (;;) {
      while (i < decl.size() && IsSpace(decl[i])) ++i;
      const size_t nameStart = i;
      while (i < decl.size() && !IsSpace(decl[i]) && decl[i] != '=') ++i;
      const std::string_view name = decl.substr(nameStart, i - nameStart);
      while (i < decl.size() && IsSpace(decl[i])) ++i;
      if (name.empty() || i >= decl.size() || decl[i] != '=') return std::nullopt;
      ++i;
      while (i < decl.size() && IsSpace(decl[i])) ++i;
      if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\'')) return std::nullopt;
      const size_t close = decl.find(decl[i], i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      if (name == "encoding")
        return DeclaredIn8Bits(EncodingOfLabel(decl.substr(i + 1, close - i - 1)));
      i = close + 1;
    }
  }

  /// The attributes of a <meta> tag, from after its name to its ">": sets
  /// `declared` when the tag declares an encoding. False when the bytes ran
  /// out first.
  bool Meta(std::optional<PageEncoding>& declared) {
    bool httpEquiv = false;
    bool content = false;
    bool charset = false;
    bool gotPragma = false;
    std::optional<bool> needPragma;
    std::optional<std::string> label;
    Attribute attribute;
    for (;;) {
      bool found = false;
      if (!NextAttribute(attribute, found)) return false;
      if (!found) break;
      // Of an attribute given twice, the first counts.
      if (attribute.name == "http-equiv") {
        if (std::exchange(httpEquiv, true)) continue;
        if (attribute.value == "content-type") gotPragma = true;
      } else if (attribute.name == "content") {
        if (std::exchange(content, true)) continue;
        if (!label) {
          if (std::optional<std::string> fromContent = CharsetOfContent(attribute.value)) {
            label = std::move(fromContent);
            needPragma = true;
          }
        }
      } else if (attribute.name == "charset") {
        if (std::exchange(charset, true)) continue;
        label = attribute.value;
        needPragma = false;
      }
    }
    if (!needPragma || (*needPragma && !gotPragma) || !label) return true;
    // The first declaration decides. A label not known here may still name
    // the page's real encoding (GBK, Big5, ...): no later one is taken instead.
    declared = EncodingOfLabel(*label);
    return true;
  }

  /// The charset of a Content-Type value such as "text/html; charset=sjis".
  static std::optional<std::string> CharsetOfContent(std::string_view value) {
    size_t i = 0;
    for (;;) {
      const size_t found = value.find("charset", i);
      if (found == std::string_view::npos) return std::nullopt;
      i = found + 7;
      while (i < value.size() && IsSpace(value[i])) ++i;
      if (i >= value.size() || value[i] != '=') continue;
      ++i;
      while (i < value.size() && IsSpace(value[i])) ++i;
      if (i >= value.size()) return std::nullopt;
      if (value[i] == '"' || value[i] == '\'') {
        const size_t close = value.find(value[i], i + 1);
        if (close == std::string_view::npos) return std::nullopt;
        return std::string(value.substr(i + 1, close - i - 1));
      }
      size_t end = i;
      while (end < value.size() && !IsSpace(value[end]) && value[end] != ';') ++end;
      return std::string(value.substr(i, end - i));
    }
  }

  /// HTML's "get an attribute": the next attribute of a tag, names and
  /// values in lower case, with `found` false at the tag's ">" (where it
  /// leaves the walk). False when the bytes ran out first.
  bool NextAttribute(Attribute& attribute, bool& found) {
    found = false;
    attribute.name.clear();
    attribute.value.clear();
    while (at_ < s_.size() && (IsSpace(s_[at_]) || s_[at_] == '/')) ++at_;
    if (at_ >= s_.size()) return false;
    if (s_[at_] == '>') return true;
    found = true;
    // The name; a "=" that starts it is part of it.
    for (;; ++at_) {
      if (at_ >= s_.size()) return false;
      const char c = s_[at_];
      if (c == '=' && !attribute.name.empty()) break;
      if (IsSpace(c)) {
        while (at_ < s_.size() && IsSpace(s_[at_])) ++at_;
        if (at_ >= s_.size()) return false;
        if (s_[at_] != '=') return true;
        break;
      }
      if (c == '/' || c == '>') return true;
      attribute.name += Lower(c);
    }
    ++at_;  // the "="
    while (at_ < s_.size() && IsSpace(s_[at_])) ++at_;
    if (at_ >= s_.size()) return false;
    if (s_[at_] == '"' || s_[at_] == '\'') {
      const char quote = s_[at_];
      for (++at_; at_ < s_.size(); ++at_) {
        if (s_[at_] == quote) {
          ++at_;
          return true;
        }
        attribute.value += Lower(s_[at_]);
      }
      return false;
    }
    if (s_[at_] == '>') return true;
    for (; at_ < s_.size(); ++at_) {
      if (IsSpace(s_[at_]) || s_[at_] == '>') return true;
      attribute.value += Lower(s_[at_]);
    }
    return false;
  }

  std::string_view s_;
  size_t at_ = 0;
};

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);
constexpr size_t kIconvError = static_cast<size_t>(-1);

/// `in` converted whole through `cd` into `out`, the shift state reset
/// before and closed after; false at the first byte that does not convert or
/// a sequence cut off at the end.
bool Convert(iconv_t cd, std::string_view in, std::string& out) {
  out.clear();
  if (in.empty()) return true;
  static_cast<void>(iconv(cd, nullptr, nullptr, nullptr, nullptr));
  out.resize(in.size() * 3 + 16);
  // iconv takes a pointer to non-const input, which it does not write.
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  size_t used = 0;
  const auto step = [&](bool flush) {
    for (;;) {
      char* dst = out.data() + used;
      size_t dstLeft = out.size() - used;
      const size_t result = flush ? iconv(cd, nullptr, nullptr, &dst, &dstLeft)
                                  : iconv(cd, &src, &srcLeft, &dst, &dstLeft);
      used = out.size() - dstLeft;
      if (result != kIconvError) return true;
      if (errno != E2BIG) return false;
      out.resize(out.size() * 2);
    }
  };
  if (!step(false) || srcLeft != 0 || !step(true)) return false;
  out.resize(used);
  return true;
}

}  // namespace

const char* IconvNameOf(PageEncoding encoding) {
  switch (encoding) {
    case PageEncoding::kShiftJis:
      return "CP932";
    case PageEncoding::kEucJp:
      return "EUC-JP";
    case PageEncoding::kIso2022Jp:
      return "ISO-2022-JP";
    case PageEncoding::kWindows1252:
      return "CP1252";
    case PageEncoding::kUnknown:
    case PageEncoding::kUtf8:
    case PageEncoding::kUtf16Le:
    case PageEncoding::kUtf16Be:
      break;
  }
  return nullptr;
}

PageEncoding EncodingOfLabel(std::string_view label) {
  while (!label.empty() && IsSpace(label.front())) label.remove_prefix(1);
  while (!label.empty() && IsSpace(label.back())) label.remove_suffix(1);
  for (const Label& known : kLabels) {
    if (known.label.size() == label.size() && HasAt(label, 0, known.label)) return known.encoding;
  }
  return PageEncoding::kUnknown;
}

std::string_view EncodingName(PageEncoding encoding) {
  switch (encoding) {
    case PageEncoding::kUtf8:
      return "UTF-8";
    case PageEncoding::kUtf16Le:
      return "UTF-16LE";
    case PageEncoding::kUtf16Be:
      return "UTF-16BE";
    case PageEncoding::kShiftJis:
      return "Shift_JIS";
    case PageEncoding::kEucJp:
      return "EUC-JP";
    case PageEncoding::kIso2022Jp:
      return "ISO-2022-JP";
    case PageEncoding::kWindows1252:
      return "windows-1252";
    case PageEncoding::kUnknown:
      break;
  }
  return {};
}

PageEncoding PrescanEncoding(std::string_view head) {
  head = head.substr(0, kPrescanBytes);
  if (head.starts_with("\xEF\xBB\xBF")) return PageEncoding::kUtf8;
  if (head.starts_with("\xFE\xFF")) return PageEncoding::kUtf16Be;
  if (head.starts_with("\xFF\xFE")) return PageEncoding::kUtf16Le;
  return Prescan(head).Run();
}

std::optional<std::string> ReadPageHead(const std::string& path) {
  // A name with a NUL byte would open another file.
  if (path.find('\0') != std::string::npos) return std::nullopt;
  // Not blocking on a FIFO that stands where a page was.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat status {};
  std::optional<std::string> head;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    head.emplace(kPrescanBytes, '\0');
    size_t got = 0;
    while (got < head->size()) {
      const ssize_t n = ::read(fd, head->data() + got, head->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        head.reset();
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    if (head) head->resize(got);
  }
  ::close(fd);
  return head;
}

LosslessDecoder::~LosslessDecoder() {
  for (Pair& pair : pairs_) {
    if (pair.decode != kNoDescriptor) iconv_close(pair.decode);
    if (pair.encode != kNoDescriptor) iconv_close(pair.encode);
  }
}

std::optional<std::string> LosslessDecoder::Decode(std::string_view bytes, PageEncoding encoding) {
  const char* name = IconvNameOf(encoding);
  if (name == nullptr) return std::nullopt;
  Pair& pair = pairs_[static_cast<size_t>(encoding)];
  if (!pair.opened) {
    pair.opened = true;
    pair.decode = iconv_open("UTF-8", name);
    pair.encode = iconv_open(name, "UTF-8");
  }
  if (pair.decode == kNoDescriptor || pair.encode == kNoDescriptor) return std::nullopt;
  std::string text;
  std::string again;
  if (!Convert(pair.decode, bytes, text) || !IsValidUtf8(text)) return std::nullopt;
  if (!Convert(pair.encode, text, again) || again != bytes) return std::nullopt;
  return text;
}

std::optional<std::string> DecodeLosslessly(std::string_view bytes, PageEncoding encoding) {
  LosslessDecoder decoder;
  return decoder.Decode(bytes, encoding);
}

}  // namespace vestrel::report
