// Opening a site the ways desktop programs offer besides the open dialog: a
// path given as the program's argument or dropped on the window, which may
// name the root page or the site's directory.
#pragma once

#include <QStringList>
#include <string>
#include <vector>

class QMimeData;

namespace vestrel {

/// The root page `path` stands for: a directory's first of `indexFiles`,
/// else `path` itself, which choosing the root page then judges as the open
/// dialog's answer.
std::string RootPageOf(const std::string& path, const std::vector<std::string>& indexFiles);

/// The full path of the program's first argument after its name, as the
/// file system spells it; empty when there is none.
std::string RootPageArgument(const QStringList& arguments);

/// The full path of the first local file or folder in dropped `data`; empty
/// when it holds none.
std::string DroppedPath(const QMimeData& data);

}  // namespace vestrel
