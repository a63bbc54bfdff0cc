#include "checker/document.h"

#include <cstdint>
#include <limits>

#include "platform/file_io.h"

namespace vestrel {

void LoadDocument(CheckContext& ctx, const std::string& path) {
  Document& doc = ctx.state.Doc;
  doc.Cache = ScanCache{};
  const uint64_t size = FileSizeOf(path);
  // DocSize is a signed 32-bit count: a page it cannot hold is refused.
  if (size > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
    ctx.messages.Show("フアイルが大き過ぎます", "警告");
    doc.DocSize = 0;
    return;
  }
  // Size 0 is an empty file, a missing one, or no regular file at all; none
  // is opened, since opening a FIFO would wait for a writer for ever.
  if (size == 0) {
    doc.DocSize = 0;
    return;
  }
  const int64_t read = ReadFileBytes(path, size, doc.DocText);
  // A file that shrank after its size was taken is held as far as it was read,
  // so no byte beyond what the file gave is ever taken for text.
  doc.DocSize = read < 0 ? 0 : static_cast<int32_t>(read);
}

}  // namespace vestrel
