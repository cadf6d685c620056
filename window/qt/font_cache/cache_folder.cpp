/*
 * Finds, makes and tidies the per-user cache folder. Its path comes from the environment alone;
 * the other functions take it as an argument and touch the disk. Ownership is judged by the
 * effective user id, both before the first missing folder is made and again on the result.
 * Clean-up lists a folder in full, then removes trees from it, sparing farms whose lock is held.
 */
#include "cache_folder.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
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
    // The root is its own parent, where the upward walk in makeOwnFolder() ends: "/a/b" gives
    // "/a", and "/a" gives "/".
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

bool isFolderOfUser(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == geteuid();
}

int removeEntry(const char* path, const struct stat*, int type, struct FTW*) {
    // FTW_DP marks a folder whose contents were visited already, so rmdir can find it empty; a
    // nonzero result ends the walk.
    return type == FTW_DP ? rmdir(path) : unlink(path);
}

// Removes `path` and what is below it, never following a link.
void removeTree(const std::string& path) {
    nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* listing = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(listing))
            if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..")
                names.emplace_back(entry->d_name);
        closedir(listing);
    }
    return names;
}

// True unless a running program holds `farm`'s lock.
bool isUnheld(const std::string& farm) {
    const int fd = open((farm + "/lock").c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true;
    // Fails at once, without waiting, while another open of the file holds a shared or exclusive
    // lock.
    const bool unheld = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return unheld;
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

bool isOwnFolder(const std::string& folder) {
    return isFolderOfUser(folder) && isFolderOfUser(parentOf(folder));
}

bool makeOwnFolder(const std::string& folder) {
    // The folders to make, innermost first, up to the first that is there.
    std::vector<std::string> missing;
    struct stat status;
    // With /home/u there and /home/u/.cache/tarnwick wanted, this collects the path of tarnwick,
    // then of .cache, and stops at /home/u.
    for (std::string path = folder; stat(path.c_str(), &status) != 0; path = parentOf(path)) {
        if (errno != ENOENT || path == "/")
            return false;
        missing.push_back(path);
    }
    if (!missing.empty() && !isFolderOfUser(parentOf(missing.back())))
        return false;
    // Outermost first, as mkdir makes one level at a time. EEXIST passes because another process
    // may have made the folder meanwhile; the final check still judges what stands there.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    return isOwnFolder(folder);
}

void removeEarlierVersionsFiles(const std::string& folder) {
    const std::string farms = folder + "/farms";
    for (const std::string& name : entriesOf(farms))
        if (isUnheld(farms + '/' + name))
            removeTree(farms + '/' + name);
    // Works only on an empty folder, so it stays while a held farm is left inside.
    rmdir(farms.c_str());
    for (const std::string& name : entriesOf(folder))
        if (name.starts_with("fonts-") && name.ends_with(".d"))
            removeTree(folder + '/' + name);
}

} // namespace tarnwick::fontcache
