#include "cli/check_command.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "checker/check_state.h"
#include "cli/external_commands.h"
#include "cli/terminal_window.h"
#include "external/curl_library.h"
#include "run/check_run.h"
#include "run/root_page.h"

namespace vestrel::cli {

namespace {

namespace fs = std::filesystem;

void Complain(std::FILE* err, const std::string& text) {
  std::fprintf(err, "vestrel-check: %s\n", text.c_str());
}

/// `path` made absolute and normalised without touching the disk, so that
/// every reported path is a full path. Empty when the working directory is gone.
std::string AbsoluteLexically(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) return {};
  return absolute.lexically_normal().string();
}

/// The root page as a full path, or nullopt (after saying why) when it is not
/// a regular file.
std::optional<std::string> ResolveRootPage(const std::string& given, std::FILE* err) {
  const std::string page = AbsoluteLexically(given);
  std::error_code ec;
  const fs::file_status status = fs::status(page.empty() ? given : page, ec);
  if (page.empty() || !fs::exists(status)) {
    Complain(err, given + ": no such file");
    return std::nullopt;
  }
  if (!fs::is_regular_file(status)) {
    Complain(err, given + ": not a regular file");
    return std::nullopt;
  }
  return page;
}

/// The site root as a directory path ending with "/", or nullopt (after
/// saying why) when it is not a directory.
std::optional<std::string> ResolveSiteRoot(const std::string& given, std::FILE* err) {
  std::string dir = AbsoluteLexically(given);
  std::error_code ec;
  if (dir.empty() || !fs::is_directory(dir, ec)) {
    Complain(err, given + ": no such directory");
    return std::nullopt;
  }
  if (dir.back() != '/') dir.push_back('/');
  return dir;
}

bool UseColor(ColorWhen when, std::FILE* out) {
  if (when != ColorWhen::kAuto) return when == ColorWhen::kAlways;
  const char* noColor = std::getenv("NO_COLOR");
  return isatty(fileno(out)) && (noColor == nullptr || *noColor == '\0');
}

TerminalSettings SettingsFor(const CliOptions& options, const std::string& rootPage, std::FILE* out,
                             std::FILE* err) {
  TerminalSettings settings;
  settings.rootPage = rootPage;
  settings.listUnused = options.listUnused;
  settings.listExternal = options.listExternal;
  settings.color = UseColor(options.color, out);
  settings.progress = isatty(fileno(err));
  settings.sharedTerminal = settings.progress && isatty(fileno(out));
  return settings;
}

}  // namespace

int RunCheckCommand(const CliOptions& options, std::FILE* out, std::FILE* err) {
  const std::optional<std::string> rootPage = ResolveRootPage(options.rootPage, err);
  if (!rootPage) return kExitCannotRun;
  // Said before the check rather than as one failure per link afterwards.
  if (std::string why; options.verify && !CurlUsable(why)) {
    Complain(err, "--verify: " + why);
    return kExitCannotRun;
  }
  std::optional<std::string> siteRoot;
  if (options.rootDir) {
    siteRoot = ResolveSiteRoot(*options.rootDir, err);
    if (!siteRoot) return kExitCannotRun;
  }

  TerminalWindow window(SettingsFor(options, *rootPage, out, err), out, err);
  CheckState state;
  InitCheckTables(state);
  // A partial inventory would report false broken links: do not run on it.
  if (Button2Click(state, window) != 1) {
    window.Finish();
    return kExitCannotRun;
  }
  if (siteRoot) state.SiteRoot = *siteRoot;
  Button3Click(state, window);
  const ExternalResult external = RunExternalCommands(options, state, window);

  if (!window.Finish()) {
    Complain(err, "could not write the report");
    return kExitCannotRun;
  }
  if (external == ExternalResult::kInterrupted) return kExitInterrupted;
  const bool failed = state.BrokenCount > 0 || external == ExternalResult::kUnconfirmed;
  return failed ? kExitBrokenLinks : kExitNoBrokenLinks;
}

}  // namespace vestrel::cli
