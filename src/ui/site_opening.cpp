/*
 * Turns a program argument or a drop into an absolute path in the file system's encoding, and a
 * directory into its index page. An empty string means that no path was given.
 */
#include "ui/site_opening.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <filesystem>

#include "engine/root_page.h"

namespace vestrel {

namespace {

std::string FullPath(const QString& path) {
  return QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString();
}

}  // namespace

std::string RootPageOf(const std::string& path, const std::vector<std::string>& indexFiles) {
  std::error_code ec;
  // With `ec`, a path that cannot be examined counts as no directory instead of throwing.
  if (path.empty() || !std::filesystem::is_directory(path, ec)) return path;
  return IndexPageOf(path, indexFiles).value_or(path);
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
