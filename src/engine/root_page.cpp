#include "engine/root_page.h"

#include "engine/ascii.h"
#include "engine/inventory.h"
#include "engine/paths.h"
#include "engine/report_texts.h"

namespace vestrel {
namespace {

bool HasHtmlExtension(std::string_view path) {
  const std::string ext = AsciiUpper(ExtensionOf(path));
  return ext == ".HTML" || ext == ".HTM" || ext == ".SHTML";
}

}  // namespace

RootPage SelectRootPage(CheckTables& tables, std::string_view path, Notices& notices,
                        const std::function<void()>& beforeWalk) {
  tables.rootPage = path;
  if (path.empty()) {
    notices.Show(texts::kNoPageChosen, texts::kWarningCaption);
    return RootPage::kNoneChosen;
  }
  if (!HasHtmlExtension(path)) {
    notices.Show(texts::kNotHtml, texts::kWarningCaption);
    return RootPage::kNotHtml;
  }
  if (beforeWalk) beforeWalk();
  tables.siteRoot = DirectoryPartOf(path);
  if (!BuildSiteInventory(tables.inventory, tables.siteRoot, notices, tables.limits,
                          tables.walkOutside, tables.ownFiles))
    return RootPage::kInventoryLimit;
  return RootPage::kReady;
}

}  // namespace vestrel
