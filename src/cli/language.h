// The language of the command line: --lang, else the locale as gettext reads
// it for messages.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "engine/report_texts.h"

namespace vestrel::cli {

/// The language a locale name or a LANGUAGE entry names: ja, ja_JP,
/// ja_JP.UTF-8, ja_JP@... are Japanese; en... English; anything else none.
std::optional<texts::Language> LanguageNamed(std::string_view name);

/// The language of messages as gettext chooses it from the environment that
/// `getenv` reads: the locale is the first of LC_ALL, LC_MESSAGES and LANG
/// that is set and not empty; unless that locale is C or POSIX (or none is
/// set), the first entry of the colon-separated LANGUAGE that we have texts
/// for (ja or en) wins; else the locale's. Japanese for a Japanese locale,
/// English otherwise.
texts::Language LanguageOfEnvironment(const std::function<const char*(const char*)>& getenv);
/// The same, from the process's environment.
texts::Language LanguageOfEnvironment();

}  // namespace vestrel::cli
