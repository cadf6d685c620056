// Where the font selection lives: a folder in the user's cache, of the
// user's own.
#pragma once

#include <optional>
#include <string>

namespace tarnwick::fontcache {

// <cache>/tarnwick, where <cache> is XDG_CACHE_HOME or else HOME/.cache, each
// taken only when absolute, and the path cleaned of "//", "/./", "/../" and a
// trailing "/" as fontconfig cleans the paths it reports. None without either:
// a program with no home keeps no selection.
std::optional<std::string> cacheFolderPath();

// True when `folder` and the folder that holds it are folders of the user the
// program runs as, links followed: a cache folder may be a link to another
// disk, but run as root with another user's HOME (sudo -E), the cache in that
// home is not root's to read or write.
bool isOwnFolder(const std::string& folder);

// Makes `folder`, and the folders above it that are missing, readable by the
// user alone, each only inside a folder of the user's. True when `folder` is
// then the user's own, as isOwnFolder() says.
bool makeOwnFolder(const std::string& folder);

// Removes what earlier versions kept in `folder`: folders of links to font
// files, each unless a running window of such a version still holds its lock.
void removeEarlierVersionsFiles(const std::string& folder);

} // namespace tarnwick::fontcache
