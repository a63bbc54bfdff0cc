#include "checker/document.h"

#include <cstdint>
#include <limits>

#include "platform/file_io.h"

namespace vestrel {

void LoadDocument(CheckContext& ctx, const std::string& path) {
  Document& doc = ctx.state.Doc;
  doc.Cache = ScanCache{};
  // DocSize is a signed 32-bit count: a page it cannot hold is refused.
  constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
  // Size 0 is an empty file, a missing one, or no regular file at all; none
  // is read, and a FIFO is never waited on.
  const FileRead file = ReadRegularFile(path, kLimit, doc.DocText);
  if (file.size > kLimit) {
    ctx.messages.Show("フアイルが大き過ぎます", "警告");
    doc.DocSize = 0;
    return;
  }
  // A file that shrank after its size was taken is held as far as it was read,
  // so no byte beyond what the file gave is ever taken for text.
  doc.DocSize = file.read < 0 ? 0 : static_cast<int32_t>(file.read);
}

}  // namespace vestrel
