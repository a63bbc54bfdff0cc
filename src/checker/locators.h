// The tag table and the attribute locators: for each tag kind, where the link
// value stands. Each locator points Doc.ScanPos at the value, calls the value
// reader, and returns the offset after which the scanner goes on (never less
// than the offset it was given).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "checker/check_context.h"

namespace vestrel {

/// Fills TagTable with the 11 tag names and sets TagCount.
void InitTagTable(CheckState& state);

/// Runs the locator of the TagTable entry equal to `name` (already uppercased);
/// `offset` is the space that ended the name.
int32_t DispatchTag(CheckContext& ctx, std::string_view name, int32_t offset);

std::string ReadNonSpaceChars(CheckContext& ctx, int32_t start, int32_t count);
std::string ReadToLineEnd(const CheckContext& ctx, int32_t start);

int32_t LocateAHref(CheckContext& ctx, int32_t offset);
int32_t LocateAreaHref(CheckContext& ctx, int32_t offset);
int32_t LocateBackground(CheckContext& ctx, int32_t offset);
int32_t LocateSrc(CheckContext& ctx, int32_t offset);
int32_t LocateInputImageSrc(CheckContext& ctx, int32_t offset);
int32_t LocateFormAction(CheckContext& ctx, int32_t offset);
int32_t LocateMetaUrl(CheckContext& ctx, int32_t offset);
int32_t LocateExecCgi(CheckContext& ctx, int32_t offset);
int32_t LocateWindowOpen(CheckContext& ctx, int32_t offset);

}  // namespace vestrel
