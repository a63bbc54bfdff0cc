// A page for the scanner's tests: its bytes in a buffer of exactly their size
// (so that a read past the last byte is caught by AddressSanitizer), the
// classic scan over it, and the links it found read back as the resolver sees
// them. The links are resolved for /s/p.html against an empty inventory, so
// every local link is reported broken and shows where it was resolved to; an
// external link is recorded as written.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/check_tables.h"
#include "engine/extract/link_value.h"
#include "engine/extract/locators.h"
#include "engine/link_resolver.h"
#include "engine/report_sink.h"
#include "engine/text_report.h"
#include "engine/usage_marks.h"

namespace vestrel::testing {

class ScanFixture {
 public:
  static constexpr std::string_view kDir = "/s/";
  static constexpr std::string_view kPage = "/s/p.html";

  ScanFixture() {
    tables_.siteRoot = kDir;
    SetPage("");
  }

  /// Makes `bytes` the page, with a fresh scan over it (cursor and line at 0,
  /// nothing remembered, no link found).
  void SetPage(std::string_view bytes) {
    // A buffer made to the size, never one grown to it: no spare room after the text.
    bytes_ = std::make_unique<char[]>(bytes.size());
    bytes.copy(bytes_.get(), bytes.size());
    links.Clear();
    scan_ = std::make_unique<ClassicScan>(std::string_view(bytes_.get(), bytes.size()), links);
  }

  /// The scan the locators and the value reader work on.
  ClassicScan& scan() { return *scan_; }
  std::string_view page() const { return scan_->page; }

  /// Each link found so far, resolved: a local link as "line:target" with the
  /// target of its broken-link line, the page's directory left out; then each
  /// external link as "line:value". Local links come first, then external ones.
  std::vector<std::string> Links() {
    MemoryReport report;
    TextReport findings(report);
    tables_.external.links.clear();
    RestartPageQueue(tables_.queue, std::string(kPage));
    LinkResolver resolver(tables_, findings);
    resolver.StartPage(kPage);
    resolver.ResolveAll(links);

    std::vector<std::string> found;
    for (const MemoryReport::Line& line : report.lines()) found.push_back(LocalLinkOf(line.text));
    for (int32_t i = 0; i < tables_.external.size(); ++i) {
      const ExternalLink& link = tables_.external.links[i];
      found.push_back(std::to_string(link.line) + ":" + link.url);
    }
    return found;
  }

  /// The links as extraction gives them.
  PageLinks links;

 private:
  // A broken-link line: page, "  Line=", the number in 6 columns, "  :  ", target.
  static std::string LocalLinkOf(const std::string& line) {
    const size_t number = line.find("  Line=");
    const size_t target = line.find("  :  ", number);
    if (number == std::string::npos || target == std::string::npos) return "?" + line;
    std::string path = line.substr(target + 5);
    if (path.starts_with(kDir)) path.erase(0, kDir.size());
    return std::to_string(std::stoi(line.substr(number + 7, 6))) + ":" + path;
  }

  CheckTables tables_;
  std::unique_ptr<char[]> bytes_;
  std::unique_ptr<ClassicScan> scan_;
};

}  // namespace vestrel::testing
