/*
 * Repeats each call it receives on its registered sinks, passing the arguments through unchanged
 * and keeping no record of its own. Check events go through `findings_` and verification events
 * through `verdicts_`, so a sink in only one list hears only that half. Each call reaches the
 * whole list before it returns, so every sink sees events in the order the caller made them. The
 * sinks are borrowed pointers: they must outlive the calls, and none may be added while a call is
 * looping over its list.
 */
#include "engine/findings_fan_out.h"

namespace vestrel {

// With no sink of findings added, this and the other check events do nothing.
void FindingsFanOut::CheckStarted() {
  for (Findings* sink : findings_) sink->CheckStarted();
}

void FindingsFanOut::BrokenLink(std::string_view page, int32_t line, int32_t column,
                                std::string_view target, std::string_view asWritten) {
  for (Findings* sink : findings_) sink->BrokenLink(page, line, column, target, asWritten);
}

// The base class gives this an empty body, so without this override the finding would be dropped
// for every sink and the code would still compile. The same holds for the other events with a
// default body, such as BadUrl, PageRead and BaseNotice.
void FindingsFanOut::OutsideLink(std::string_view page, int32_t line, int32_t column,
                                 std::string_view target, std::string_view asWritten) {
  for (Findings* sink : findings_) sink->OutsideLink(page, line, column, target, asWritten);
}

void FindingsFanOut::BadUrl(std::string_view page, int32_t line, int32_t column,
                            std::string_view asWritten) {
  for (Findings* sink : findings_) sink->BadUrl(page, line, column, asWritten);
}

void FindingsFanOut::LetterCaseLink(std::string_view page, int32_t line, int32_t column,
                                    std::string_view target, std::string_view asWritten) {
  for (Findings* sink : findings_) sink->LetterCaseLink(page, line, column, target, asWritten);
}

// Carries no link of its own: a sink pairs it with the BrokenLink before it. With sinks A and B
// the calls run A.BrokenLink, B.BrokenLink, A.Suggested, B.Suggested, so each still sees its pair
// side by side.
void FindingsFanOut::Suggested(const Suggestion& suggestion) {
  for (Findings* sink : findings_) sink->Suggested(suggestion);
}

void FindingsFanOut::FileUrlWarning(std::string_view page, int32_t line, int32_t column,
                                    std::string_view asWritten) {
  for (Findings* sink : findings_) sink->FileUrlWarning(page, line, column, asWritten);
}

void FindingsFanOut::PageRead(std::string_view page) {
  for (Findings* sink : findings_) sink->PageRead(page);
}

void FindingsFanOut::Unreadable(const UnreadableEntry& entry) {
  for (Findings* sink : findings_) sink->Unreadable(entry);
}

void FindingsFanOut::TableFull(FullTable table, int32_t limit) {
  for (Findings* sink : findings_) sink->TableFull(table, limit);
}

void FindingsFanOut::ScanEnded(const CheckSummary& summary) {
  for (Findings* sink : findings_) sink->ScanEnded(summary);
}

// The spans only view the caller's arrays, and all sinks are given the same ones.
void FindingsFanOut::UnusedEntries(std::span<const std::string_view> files,
                                   std::span<const std::string_view> dirs) {
  for (Findings* sink : findings_) sink->UnusedEntries(files, dirs);
}

void FindingsFanOut::FileAliases(std::span<const FileAlias> aliases) {
  for (Findings* sink : findings_) sink->FileAliases(aliases);
}

void FindingsFanOut::UnusedAliases(std::span<const FileAlias> aliases) {
  for (Findings* sink : findings_) sink->UnusedAliases(aliases);
}

void FindingsFanOut::MissingFragments(std::span<const LinkFinding> links) {
  for (Findings* sink : findings_) sink->MissingFragments(links);
}

void FindingsFanOut::OrphanPageBrokenLinks(std::span<const LinkFinding> links) {
  for (Findings* sink : findings_) sink->OrphanPageBrokenLinks(links);
}

void FindingsFanOut::ExternalLinksFound(std::span<const ExternalLink> links) {
  for (Findings* sink : findings_) sink->ExternalLinksFound(links);
}

void FindingsFanOut::SitemapMissing(std::string_view page, int32_t line, int32_t column,
                                    std::string_view target, std::string_view asWritten) {
  for (Findings* sink : findings_) sink->SitemapMissing(page, line, column, target, asWritten);
}

void FindingsFanOut::SitemapOrphans(std::span<const std::string_view> pages) {
  for (Findings* sink : findings_) sink->SitemapOrphans(pages);
}

void FindingsFanOut::BaseNotice(std::string_view page, int32_t line, int32_t column,
                                std::string_view asWritten, std::string_view directory) {
  for (Findings* sink : findings_) sink->BaseNotice(page, line, column, asWritten, directory);
}

void FindingsFanOut::CheckEnded() {
  for (Findings* sink : findings_) sink->CheckEnded();
}

// From here on the loops run over `verdicts_`; a sink added with null `verdicts` gets none of
// these calls.
void FindingsFanOut::VerificationStarted() {
  for (VerificationFindings* sink : verdicts_) sink->VerificationStarted();
}

void FindingsFanOut::LinkRequested(const ExternalLink& link) {
  for (VerificationFindings* sink : verdicts_) sink->LinkRequested(link);
}

void FindingsFanOut::LinkVerified(const ExternalLink& link) {
  for (VerificationFindings* sink : verdicts_) sink->LinkVerified(link);
}

// `stopped` reaches every verdict sink, including those that received no LinkVerified.
void FindingsFanOut::VerificationEnded(bool stopped) {
  for (VerificationFindings* sink : verdicts_) sink->VerificationEnded(stopped);
}

}  // namespace vestrel
