/*
 * Turns a TOML config file into option settings on a CliOptions, reporting the first problem as a
 * message and success as an empty string. ApplyConfigFile reads the file within a size limit and
 * passes its text to ApplyConfigText, which parses it and takes the top-level keys in file order.
 * Each key is looked up with FindOption and set through that option's own setter, while "hosts" is
 * built into per-host policies. The ConfigOrigin travels along, because a file found in the site
 * may set less than one named by the user. Options set before an error stay set, so the caller
 * must drop the CliOptions on failure.
 */
#include "cli/config_file.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/control_bytes.h"

namespace vestrel::cli {

namespace {

namespace fs = std::filesystem;

/// `text` fit for a message: its control bytes shown as "\xHH".
std::string Printable(std::string_view text) {
  std::string room;
  // The result is copied into a string of its own because the view may point into `room`, which
  // ends with this function.
  return std::string(ShowControls(text, room));
}

/// Why `what` may not be set by the site's own config file at `path`.
std::string NotTrusted(std::string_view what, const std::string& path) {
  return std::string(what) +
         " is not taken from a site's own config file; to trust this file, pass --config " + path;
}

/// The error of one value of a list, or "". A file after "=" is relative to
/// the config file's directory `dir`, and written: not the site's to choose.
std::string ApplyListValue(const OptionSpec& spec, std::string value, const fs::path& dir,
                           ConfigOrigin origin, const std::string& path, CliOptions& options) {
  const std::string name(spec.name);
  // The value splits at its first "=". With `dir` /conf, "a=out/r.json" becomes
  // "a=/conf/out/r.json"; an absolute file, or nothing after the "=", is passed on unchanged.
  if (const size_t equals = value.find('='); spec.fileAfterEquals && equals != std::string::npos) {
    // Refused before the setter runs, so the options never see the value. A value without "="
    // names no file and is accepted from either origin.
    if (origin == ConfigOrigin::kFoundInSite)
      return NotTrusted(name + " \"" + Printable(value) + "\"", path);
    if (const fs::path file = value.substr(equals + 1); !file.empty() && file.is_relative())
      value = value.substr(0, equals + 1) + (dir / file).string();
  }
  const std::string why = spec.setValue(options, value);
  return why.empty() ? why : name + " " + Printable(why);
}

/// The error of one key's value, or "". `path` is the config file's.
std::string ApplyEntry(const OptionSpec& spec, const toml::node& node, ConfigOrigin origin,
                       const std::string& path, CliOptions& options) {
  const std::string name(spec.name);
  // Empty when `path` is a bare file name; joining then leaves a relative value as written,
  // relative to the working directory, where that config file lies too.
  const fs::path dir = fs::path(path).parent_path();
  switch (spec.kind) {
    case OptionKind::kSwitch:
      // value_exact does no conversion: 1 or "true" is refused here.
      if (const auto value = node.value_exact<bool>()) {
        SetSwitch(spec, options, *value);
        return {};
      }
      return name + " must be true or false";
    case OptionKind::kValue: {
      std::string value;
      if (const auto text = node.value_exact<std::string>())
        value = *text;
      else if (const auto number = node.value_exact<int64_t>(); number && spec.isNumber)
        value = std::to_string(*number);
      else
        return name + (spec.isNumber ? " must be a whole number or a string" : " must be a string");
      // An empty path stays empty: joined to `dir` it would turn into the directory itself.
      if (spec.isPath && !value.empty() && fs::path(value).is_relative())
        value = (dir / value).string();
      const std::string why = spec.setValue(options, value);
      return why.empty() ? why : name + " " + Printable(why);
    }
    case OptionKind::kValueList: {
      if (const auto text = node.value_exact<std::string>())
        return ApplyListValue(spec, *text, dir, origin, path, options);
      const toml::array* array = node.as_array();
      if (array == nullptr) return name + " must be a string or an array of strings";
      // Values are applied as they are read, so those before a bad element are already in
      // `options`. An empty array sets nothing and is no error.
      for (const toml::node& element : *array) {
        const auto text = element.value_exact<std::string>();
        if (!text) return name + " must be a string or an array of strings";
        if (std::string why = ApplyListValue(spec, *text, dir, origin, path, options); !why.empty())
          return why;
      }
      return {};
    }
    case OptionKind::kNameList: {
      // Commas split the string form alone. An array element is taken as one whole name, so a name
      // containing a comma has to be given in an array.
      if (const auto text = node.value_exact<std::string>()) {
        if (spec.setNames(options, SplitNames(*text)).empty()) return {};
        return name + " takes file names separated by commas, not '" + Printable(*text) + "'";
      }
      const toml::array* array = node.as_array();
      if (array == nullptr) return name + " must be a string or an array of strings";
      std::vector<std::string> names;
      for (const toml::node& element : *array) {
        const auto text = element.value_exact<std::string>();
        if (!text) return name + " must be a string or an array of strings";
        names.push_back(*text);
      }
      const std::string why = spec.setNames(options, std::move(names));
      return why.empty() ? why : name + " " + Printable(why);
    }
    case OptionKind::kCommand:
      break;
  }
  return name + " cannot be set in a config file";
}

std::string Located(const std::string& path, toml::source_index line) {
  return path + ":" + std::to_string(line) + ": ";
}

/// `node` as the text an option takes: a string, or a whole number.
std::optional<std::string> OptionText(const toml::node& node) {
  if (const auto text = node.value_exact<std::string>()) return *text;
  if (const auto number = node.value_exact<int64_t>()) return std::to_string(*number);
  return std::nullopt;
}

/// The error of one key of a host's table, or "": accept, per-host, timeout
/// and retries take what their options take, and are checked as they are.
std::string ApplyHostKey(std::string_view key, const toml::node& node, HostPolicy& policy) {
  const std::string name(key);
  if (key == "headers") {
    const toml::table* headers = node.as_table();
    if (headers == nullptr) return "headers must be a table of names and strings";
    for (const auto& [header, value] : *headers) {
      if (std::string why = CheckHeaderName(header.str()); !why.empty())
        return "headers: " + Printable(why);
      const auto text = value.value_exact<std::string>();
      // A line break in the value would end the header and begin another in the request.
      if (!text || text->find_first_of("\r\n") != std::string::npos)
        return "headers: " + Printable(header.str()) + " must be a string of one line";
      policy.headers.emplace_back(header.str(), *text);
    }
    return {};
  }
  const std::optional<std::string> text = OptionText(node);
  if (key == "interval") {
    const auto interval = text ? ParseInterval(*text) : std::nullopt;
    if (!interval) return "interval takes seconds, or milliseconds as \"500ms\"";
    policy.interval = *interval;
    return {};
  }
  // The fixed list comes before the lookup, so that another option's name, though FindOption may
  // know it, is an unknown key in a host's table.
  const OptionSpec* spec =
      key == "accept" || key == "per-host" || key == "timeout" || key == "retries" ? FindOption(key)
                                                                                   : nullptr;
  if (spec == nullptr) return "unknown key '" + Printable(name) + "'";
  if (!text) return name + " must be a whole number or a string";
  // The setter writes into a scratch CliOptions, and the one field that belongs to `key` is copied
  // from it. The run's own options stay untouched, and a host keeps no value for a key it doesn't
  // name.
  CliOptions taken;
  if (const std::string why = spec->setValue(taken, *text); !why.empty())
    return name + " " + Printable(why);
  if (key == "accept") policy.accept = taken.accept;
  if (key == "per-host") policy.perHost = taken.perHost;
  if (key == "timeout") policy.timeout = std::chrono::seconds(taken.timeoutSeconds);
  if (key == "retries") policy.retries = taken.retries;
  return {};
}

/// The error of the [hosts] table, or "". Each of its tables is one host's.
std::string ApplyHosts(const toml::node& node, const std::string& path, CliOptions& options) {
  const toml::table* hosts = node.as_table();
  if (hosts == nullptr) return Located(path, node.source().begin.line) + "hosts must be a table";
  // A host name with dots must be quoted in the file: TOML reads [hosts.example.com] as host
  // "example" with a key "com". Hosts are visited, and their policies added, in the table's key
  // order rather than the file's.
  for (const auto& [pattern, entry] : *hosts) {
    const std::string at =
        Located(path, pattern.source().begin.line) + "hosts.\"" + Printable(pattern.str()) + "\": ";
    if (std::string why = CheckHostPattern(pattern.str()); !why.empty()) return at + Printable(why);
    const toml::table* keys = entry.as_table();
    if (keys == nullptr) return at + "must be a table";
    HostPolicy policy;
    policy.pattern = std::string(pattern.str());
    for (const auto& [key, value] : *keys) {
      if (std::string why = ApplyHostKey(key.str(), value, policy); !why.empty()) return at + why;
    }
    // Reached once all the host's keys were accepted, so a policy is never added half filled.
    options.hosts.Add(std::move(policy));
  }
  return {};
}

}  // namespace

// A syntax error is found before any option is set, since the whole text is parsed first.
std::string ApplyConfigText(std::string_view text, const std::string& path, ConfigOrigin origin,
                            CliOptions& options) {
  toml::table table;
  try {
    table = toml::parse(text, path);
  } catch (const toml::parse_error& error) {
    const toml::source_position& at = error.source().begin;
    return path + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " +
           std::string(error.description());
  }
  // The table is kept in key order; errors are told in the file's order.
  std::vector<std::pair<const toml::key*, const toml::node*>> entries;
  // The pointers lead into `table`, which must stay alive and unchanged while `entries` is in use.
  for (const auto& [key, node] : table) entries.emplace_back(&key, &node);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return a.first->source().begin.line < b.first->source().begin.line;
  });

  for (const auto& [key, node] : entries) {
    const std::string at = Located(path, key->source().begin.line);
    // Headers and tokens go to the network: the user's own config only.
    if (key->str() == "hosts") {
      if (origin == ConfigOrigin::kFoundInSite) return at + NotTrusted("hosts", path);
      // Returned without `at`: ApplyHosts puts the path and the closer line of the host's own
      // table in its messages.
      if (std::string why = ApplyHosts(*node, path, options); !why.empty()) return why;
      continue;
    }
    const OptionSpec* spec = FindOption(key->str());
    if (spec == nullptr) return at + "unknown key '" + Printable(key->str()) + "'";
    if (!spec->inConfigFile)
      return at + std::string(spec->name) + " cannot be set in a config file";
    // Checked before the value is looked at, so a refused key never reaches its setter.
    if (spec->trustedOnly && origin == ConfigOrigin::kFoundInSite)
      return at + NotTrusted(spec->name, path);
    if (const std::string why = ApplyEntry(*spec, *node, origin, path, options); !why.empty())
      return at + why;
  }
  return {};
}

std::string ApplyConfigFile(const std::string& path, ConfigOrigin origin, CliOptions& options) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // Tested before `ec`, which may be set for a missing file as well. A site without a config file
  // is normal and gives no error; a file the user named has to exist.
  if (status.type() == fs::file_type::not_found)
    return origin == ConfigOrigin::kNamed ? path + ": no such file" : "";
  if (ec) return path + ": " + ec.message();
  // Also keeps fopen from waiting on a named pipe that has no writer.
  if (!fs::is_regular_file(status)) return path + ": not a regular file";

  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             std::fclose);
  if (!file) return path + ": " + std::strerror(errno);
  // One byte past the limit tells a file that is too large, even one that
  // grew after its size was taken.
  std::string text(kConfigFileLimit + 1, '\0');
  const size_t size = std::fread(text.data(), 1, text.size(), file.get());
  if (std::ferror(file.get())) return path + ": " + std::strerror(errno);
  // A file of exactly kConfigFileLimit bytes passes; one byte more fills the buffer and is
  // refused, however long the rest is.
  if (size > kConfigFileLimit) return path + ": larger than 1 MiB: not a config file";
  // Cuts off the unused zero bytes, which the parser would otherwise take as part of the text.
  text.resize(size);
  return ApplyConfigText(text, path, origin, options);
}

}  // namespace vestrel::cli
