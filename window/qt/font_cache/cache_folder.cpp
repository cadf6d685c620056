/*
 * Works out the cache folder's path from the environment and makes that folder on request.
 * makeOwnFolder first settles what already has the name, then climbs to the nearest folder that
 * exists, checks its owner, and makes the missing ones downwards. Ownership is judged by the
 * effective user, and lstat keeps a link from passing as a folder.
 */
#include "cache_folder.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace tarnwick::fontcache {
namespace {

std::optional<std::string> absolute(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/')
        return std::nullopt;
    return std::string(value);
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // "/a/b" gives "/a", while "/a" and a name without a slash give "/", so repeated calls end at
    // the root.
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

} // namespace

std::optional<std::string> cacheFolderPath() {
    std::optional<std::string> cache = absolute("XDG_CACHE_HOME");
    if (!cache) {
        const std::optional<std::string> home = absolute("HOME");
        if (!home)
            return std::nullopt;
        cache = *home + "/.cache";
    }
    const QString cleaned = QDir::cleanPath(QFile::decodeName((*cache + "/tarnwick").c_str()));
    return QFile::encodeName(cleaned).toStdString();
}

bool isOwnFolder(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == geteuid();
}

bool makeOwnFolder(const std::string& folder) {
    if (isOwnFolder(folder))
        return true;
    struct stat status;
    if (lstat(folder.c_str(), &status) == 0) {
        // Renaming alters the parent folder, so that must be the user's too. The rename fails, and
        // nothing is made, when a non-empty folder already has the set-aside name.
        if (!isOwnFolder(parentOf(folder)) ||
            rename(folder.c_str(), (folder + ".set-aside").c_str()) != 0)
            return false;
    }
    // The folders to make, innermost first, up to the first that is there.
    std::vector<std::string> missing{folder};
    for (std::string above = parentOf(folder); lstat(above.c_str(), &status) != 0;
         above = parentOf(above)) {
        // Only ENOENT shows that a folder is missing; after another error, such as denied access,
        // its state is unknown.
        if (errno != ENOENT || above == "/")
            return false;
        missing.push_back(above);
    }
    // With /home/u/.cache missing, the list is /home/u/.cache/tarnwick, /home/u/.cache, and the
    // owner of /home/u decides.
    if (!isOwnFolder(parentOf(missing.back())))
        return false;
    // Outermost first, since mkdir needs the parent there. EEXIST is accepted because another
    // program may have made the folder meanwhile; the last check still decides whose it is.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    return isOwnFolder(folder);
}

} // namespace tarnwick::fontcache
