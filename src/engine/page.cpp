#include "engine/page.h"

#include <limits>

#include "engine/file_io.h"
#include "engine/report_texts.h"

namespace vestrel {

void LoadPage(const std::string& path, Page& page, Notices& notices) {
  // The size is a signed 32-bit count: a page it cannot hold is refused.
  constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
  // Size 0 is an empty file, a missing one, or no regular file at all; none
  // is read, and a FIFO is never waited on.
  const FileRead file = ReadRegularFile(path, kLimit, page.bytes);
  if (file.size > kLimit) {
    notices.Show(texts::kPageTooLarge, texts::kWarningCaption);
    page.size = 0;
    return;
  }
  // A file that shrank after its size was taken is held as far as it was read,
  // so no byte beyond what the file gave is ever taken for text.
  page.size = file.read < 0 ? 0 : static_cast<int32_t>(file.read);
}

}  // namespace vestrel
