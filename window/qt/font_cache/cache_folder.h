// Where the font cache lives: a folder in the user's cache, of the user's own.
#pragma once

#include <optional>
#include <string>

namespace tarnwick::fontcache {

// <cache>/tarnwick, where <cache> is XDG_CACHE_HOME or else HOME/.cache, each
// taken only when absolute, and the path cleaned of "//", "/./", "/../" and a
// trailing "/" as fontconfig cleans the paths it reports. None without either:
// a program with no home keeps no cache.
std::optional<std::string> cacheFolderPath();

// True when `path` is a folder, not a link to one, of the user the program
// runs as.
bool isOwnFolder(const std::string& path);

// Makes `folder` (and the folders above it that are missing), readable by
// the user alone, but only below a folder of the user's: run as root with
// another user's HOME (sudo -E), it makes nothing in that user's home. A
// folder of that name that another user made (root, through an earlier
// sudo -E) is set aside, renamed beside it, so that it is never read again.
// True when `folder` is then the user's own.
bool makeOwnFolder(const std::string& folder);

} // namespace tarnwick::fontcache
