/*
 * Chooses Japanese or English from a locale name or from the environment. The environment is read
 * through a function, so a caller can supply variables of its own; the overload without one uses
 * std::getenv. A C locale settles on English before LANGUAGE is looked at.
 */
#include "cli/language.h"

#include <cstdlib>

namespace vestrel::cli {

namespace {

/// The language part of a locale name: "ja" of "ja_JP.UTF-8@x".
std::string_view LanguagePart(std::string_view name) {
  return name.substr(0, name.find_first_of("_.@"));
}

/// The C locale, whose programs show their untranslated (English) texts and
/// ignore LANGUAGE.
bool IsCLocale(std::string_view locale) {
  // "C.UTF-8" counts as C too, since only the part before the dot is compared.
  return locale.empty() || LanguagePart(locale) == "C" || locale == "POSIX";
}

}  // namespace

std::optional<texts::Language> LanguageNamed(std::string_view name) {
  const std::string_view language = LanguagePart(name);
  if (language == "ja") return texts::Language::kJapanese;
  if (language == "en") return texts::Language::kEnglish;
  return std::nullopt;
}

texts::Language LanguageOfEnvironment(const std::function<const char*(const char*)>& getenv) {
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(name);
    if (value != nullptr && *value != '\0') {
      locale = value;
      break;
    }
  }
  if (IsCLocale(locale)) return texts::Language::kEnglish;
  const char* list = getenv("LANGUAGE");
  // With LANG=ja_JP.UTF-8 and LANGUAGE=de:en, "de" names no language here and is passed over, then
  // "en" wins over the locale.
  for (std::string_view rest = list == nullptr ? "" : list; !rest.empty();) {
    const size_t colon = rest.find(':');
    if (const auto named = LanguageNamed(rest.substr(0, colon))) return *named;
    rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
  }
  return LanguageNamed(locale).value_or(texts::Language::kEnglish);
}

texts::Language LanguageOfEnvironment() {
  return LanguageOfEnvironment([](const char* name) { return std::getenv(name); });
}

}  // namespace vestrel::cli
