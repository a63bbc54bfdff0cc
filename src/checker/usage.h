// Usage marking and the page queue.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "checker/check_context.h"

namespace vestrel {

/// Marks the target's directory and every inventoried directory above it, and
/// the target file itself when it is in FileTable. Returns 1 when the path is
/// one of the site's files, -1 when it is not.
int32_t MarkUsed(CheckState& state, std::string_view path);

/// Appends `path` to PageQueue unless it is there already. When the queue is
/// full the page is not stored and the user is told once per run, in the report.
void QueuePage(CheckContext& ctx, std::string_view path);

/// Starts the queue of a check run with the root page alone.
void RestartPageQueue(CheckState& state, const std::string& rootPage);

}  // namespace vestrel
