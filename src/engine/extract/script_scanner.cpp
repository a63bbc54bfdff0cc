#include "engine/extract/script_scanner.h"

#include <cstring>

#include "engine/extract/byte_set.h"

namespace vestrel {
namespace {

// The bytes that may start a literal, a comment or a regular expression, or
// that open or close a ${...} part; every other byte is passed over.
constexpr ByteSet kStops("\"'`/{}");
constexpr ByteSet kWhiteSpace(" \t\n\r\f\v");
// A "/" after one of these (or at the start) begins a regular expression.
constexpr ByteSet kBeforeRegex("(,=:[!&|?{};+-*%<>~^");
// Bytes no file name of a page holds unescaped.
constexpr ByteSet kNotInName(" \t\n\r\f\v\"'`<>\\{}|^");

bool IsLineEnd(char b) {
  return b == '\n' || b == '\r';
}

bool IsAlphanumeric(char b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9');
}

// The offset of the first of `stops` at or after `at`, or the text's end.
size_t FindStop(std::string_view text, size_t at, const ByteSet& stops) {
  while (at < text.size() && !stops.Has(text[at])) ++at;
  return at;
}

bool MayNameFile(std::string_view text) {
  if (text.empty()) return false;
  for (const char b : text) {
    if (static_cast<unsigned char>(b) < 0x20 || b == 0x7f || kNotInName.Has(b)) return false;
  }
  return true;
}

}  // namespace

bool ScriptStrings::Next(ScriptString& literal) {
  while (pos_ < script_.size()) {
    const size_t at = FindStop(script_, pos_, kStops);
    if (at == script_.size()) break;
    const char b = script_[at];
    pos_ = at + 1;
    if (b == '"' || b == '\'') {
      if (ReadQuoted(at, literal)) return true;
    } else if (b == '`') {
      if (ReadTemplate(at + 1, literal)) return true;
    } else if (b == '/') {
      SkipSlash(at);
    } else if (b == '{') {
      ++braceDepth_;
    } else if (openTemplates_ > 0 && templates_[openTemplates_ - 1] == braceDepth_) {
      // The } that closes a ${...}: the template's text goes on.
      --openTemplates_;
      if (ReadTemplate(pos_, literal)) return true;
    } else if (braceDepth_ > 0) {
      --braceDepth_;
    }
  }
  pos_ = script_.size();
  return false;
}

bool ScriptStrings::ReadQuoted(size_t open, ScriptString& literal) {
  const char quote = script_[open];
  const size_t start = open + 1;
  bool escaped = false;
  bool plainEscapes = true;
  size_t at = start;
  for (; at < script_.size(); ++at) {
    const char b = script_[at];
    if (b == quote) break;
    if (IsLineEnd(b)) {
      // An unterminated string ends at its line, and names nothing.
      pos_ = at + 1;
      return false;
    }
    if (b == '\\') {
      escaped = true;
      if (at + 1 < script_.size() && IsAlphanumeric(script_[at + 1])) plainEscapes = false;
      ++at;
    }
  }
  if (at >= script_.size()) {
    pos_ = script_.size();
    return false;
  }
  pos_ = at + 1;
  const std::string_view raw = script_.substr(start, at - start);
  if (!plainEscapes) return false;
  if (!escaped) return Give(raw, start, literal);
  if (raw.size() > kLongestName) return false;
  decoded_.clear();
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\') {
      ++i;
      // A backslash before a line end continues the line.
      if (i < raw.size() && IsLineEnd(raw[i])) continue;
    }
    if (i < raw.size()) decoded_.push_back(raw[i]);
  }
  return Give(decoded_, start, literal);
}

bool ScriptStrings::ReadTemplate(size_t start, ScriptString& literal) {
  // Only a whole template, from its backtick to its closing one without a
  // ${...}, is given; its pieces around a ${ are computed names.
  const bool whole = start > 0 && script_[start - 1] == '`';
  bool plain = true;
  for (size_t at = start; at < script_.size(); ++at) {
    const char b = script_[at];
    if (b == '\\') {
      plain = false;
      ++at;
    } else if (b == '`') {
      pos_ = at + 1;
      return whole && plain && Give(script_.substr(start, at - start), start, literal);
    } else if (b == '$' && at + 1 < script_.size() && script_[at + 1] == '{') {
      pos_ = at + 2;
      // Past the deepest templates a script writes, their ends are lost:
      // what follows is read as code.
      if (openTemplates_ < kTemplateDepth) templates_[openTemplates_++] = braceDepth_;
      return false;
    }
  }
  pos_ = script_.size();
  return false;
}

void ScriptStrings::SkipSlash(size_t open) {
  if (open + 1 < script_.size() && script_[open + 1] == '/') {
    const void* end = memchr(script_.data() + open, '\n', script_.size() - open);
    pos_ = end == nullptr ? script_.size()
                          : static_cast<size_t>(static_cast<const char*>(end) - script_.data());
    return;
  }
  if (open + 1 < script_.size() && script_[open + 1] == '*') {
    const void* close = memmem(script_.data() + open + 2, script_.size() - open - 2, "*/", 2);
    pos_ = close == nullptr
               ? script_.size()
               : static_cast<size_t>(static_cast<const char*>(close) - script_.data()) + 2;
    return;
  }
  if (!SlashStartsRegex(open)) return;
  // A regular expression ends at its first "/" outside a class; it never
  // spans a line, so one that meets a line end was a division after all.
  bool inClass = false;
  for (size_t at = open + 1; at < script_.size(); ++at) {
    const char b = script_[at];
    if (IsLineEnd(b)) return;
    if (b == '\\') {
      ++at;
    } else if (b == '[') {
      inClass = true;
    } else if (b == ']') {
      inClass = false;
    } else if (b == '/' && !inClass) {
      pos_ = at + 1;
      return;
    }
  }
}

bool ScriptStrings::SlashStartsRegex(size_t at) const {
  while (at > 0 && kWhiteSpace.Has(script_[at - 1])) --at;
  return at == 0 || kBeforeRegex.Has(script_[at - 1]);
}

bool ScriptStrings::Give(std::string_view raw, size_t offset, ScriptString& literal) {
  if (raw.size() > kLongestName) return false;
  literal.text = raw;
  literal.offset = offset;
  return true;
}

void ExtractScriptNames(std::string_view script, PageLinks& links) {
  links.Clear();
  if (script.size() >= (uint64_t{1} << 32)) return;
  links.StartPage(script.size());
  ScriptStrings strings(script);
  ScriptString literal;
  size_t counted = 0;
  int32_t line = 0;
  size_t lineStart = 0;
  while (strings.Next(literal)) {
    if (!MayNameFile(literal.text)) continue;
    // Lines end at LF, at CR LF (counted at its LF) and at a lone CR.
    for (; counted < literal.offset; ++counted) {
      const char b = script[counted];
      if (b == '\n' ||
          (b == '\r' && (counted + 1 == script.size() || script[counted + 1] != '\n'))) {
        ++line;
        lineStart = counted + 1;
      }
    }
    links.AddUrl(literal.text, TextPosition::OnLine(line, static_cast<int64_t>(lineStart),
                                                    static_cast<int64_t>(literal.offset)));
  }
}

}  // namespace vestrel
