// make_site: writes a synthetic site and prints its manifest, for timing the
// command-line checker and for trying the checker on a large site by hand.
// Without options it writes the site of the whole-site benchmarks; --modern
// writes it in the modern markup, for the full reading.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "bench/site_generator.h"

namespace {

using vestrel::SiteOptions;
using Field = std::variant<uint64_t SiteOptions::*, int32_t SiteOptions::*, double SiteOptions::*>;

struct Option {
  const char* name;
  Field field;
};

constexpr Option kOptions[] = {
    {"--seed", &SiteOptions::seed},
    {"--pages", &SiteOptions::pages},
    {"--files", &SiteOptions::files},
    {"--dirs", &SiteOptions::dirs},
    {"--depth", &SiteOptions::depth},
    {"--orphan-files", &SiteOptions::orphanFiles},
    {"--orphan-dirs", &SiteOptions::orphanDirs},
    {"--links", &SiteOptions::linksPerPage},
    {"--broken", &SiteOptions::brokenFraction},
    {"--external", &SiteOptions::externalFraction},
    {"--crlf", &SiteOptions::crlfFraction},
    {"--minified", &SiteOptions::minifiedFraction},
    {"--page-bytes", &SiteOptions::pageBytes},
};

int Usage() {
  std::fputs("usage: make_site [options] DIR\n  DIR must be absent or empty. Options:", stderr);
  for (const Option& option : kOptions) std::fprintf(stderr, " %s", option.name);
  std::fputs(
      "\n  (counts are integers, --broken --external --crlf --minified are fractions)\n"
      "  --modern writes the modern markup\n",
      stderr);
  return 2;
}

/// Stores `text` into the field; false when it is not a whole number or fraction.
bool SetField(SiteOptions& options, const Field& field, const char* text) {
  char* end = nullptr;
  if (auto* u = std::get_if<uint64_t SiteOptions::*>(&field)) {
    options.*(*u) = std::strtoull(text, &end, 10);
  } else if (auto* i = std::get_if<int32_t SiteOptions::*>(&field)) {
    const long value = std::strtol(text, &end, 10);
    options.*(*i) = static_cast<int32_t>(value);
    if (value != options.*(*i)) return false;
  } else {
    options.*std::get<double SiteOptions::*>(field) = std::strtod(text, &end);
  }
  return end != text && *end == '\0';
}

const Option* Find(std::string_view name) {
  for (const Option& option : kOptions)
    if (name == option.name) return &option;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  SiteOptions options = vestrel::BenchmarkSiteOptions();
  std::string directory;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--modern") {
      options.markup = vestrel::Markup::kModern;
    } else if (const Option* option = Find(arg)) {
      if (i + 1 == argc || !SetField(options, option->field, argv[++i])) return Usage();
    } else if (directory.empty() && !arg.starts_with("-")) {
      directory = arg;
    } else {
      return Usage();
    }
  }
  if (directory.empty()) return Usage();
  vestrel::SiteManifest manifest;
  std::string error;
  if (!vestrel::GenerateSite(options, directory, &manifest, &error)) {
    std::fprintf(stderr, "make_site: %s\n", error.c_str());
    return 1;
  }
  std::fputs(vestrel::FormatManifest(manifest).c_str(), stdout);
  return 0;
}
