#include "ui/site_opening.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <filesystem>

#include "engine/link_resolver.h"

namespace vestrel {

namespace {

std::string FullPath(const QString& path) {
  return QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString();
}

}  // namespace

std::string RootPageOf(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (path.empty() || !fs::is_directory(path, ec)) return path;
  for (const std::string& name : DefaultIndexFiles()) {
    const fs::path page = fs::path(path) / name;
    if (fs::is_regular_file(page, ec)) return page.string();
  }
  return path;
}

std::string RootPageArgument(const QStringList& arguments) {
  if (arguments.size() < 2 || arguments[1].isEmpty()) return {};
  return FullPath(arguments[1]);
}

std::string DroppedPath(const QMimeData& data) {
  for (const QUrl& url : data.urls())
    if (url.isLocalFile()) return FullPath(url.toLocalFile());
  return {};
}

}  // namespace vestrel
