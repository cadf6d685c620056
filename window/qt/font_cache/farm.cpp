#include "farm.h"

#include "configuration.h"

#include <QCryptographicHash>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace tarnwick::fontcache {
namespace {

constexpr char kLock[] = "/lock";
constexpr char kUnfinished[] = ".new-";
// A folder left unfinished by a program that stopped while making it.
constexpr std::time_t kAbandonedAfterSeconds = 60;

std::string linkName(std::size_t number, const std::string& file) {
    // Named so that fontconfig lists the links in the order of the files.
    char prefix[24]; // room for any number
    std::snprintf(prefix, sizeof prefix, "%05zu-", number);
    return prefix + file.substr(file.find_last_of('/') + 1);
}

int openLock(const std::string& farm) {
    const int fd =
        open((farm + kLock).c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    struct stat status;
    if (fd >= 0 && (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
        close(fd);
        return -1;
    }
    return fd;
}

// True when `fd` is still the lock file at `farm`'s path.
bool isLockOf(int fd, const std::string& farm) {
    struct stat held;
    struct stat there;
    return fstat(fd, &held) == 0 && lstat((farm + kLock).c_str(), &there) == 0 &&
           held.st_dev == there.st_dev && held.st_ino == there.st_ino;
}

int removeEntry(const char* path, const struct stat*, int type, struct FTW*) {
    return type == FTW_DP ? rmdir(path) : unlink(path);
}

void removeTree(const std::string& path) {
    nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

bool isFarmName(const std::string& name) {
    return name.size() == 32 && name.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Scans the farm's links into its cache, with the system's rules, as the
// selection's own configuration will read them.
bool scanFarm(const std::string& farm, std::size_t files) {
    Config scanning = loadSystemConfiguration(fontconfigCacheFolder(farm));
    return scanning && loadOnlyFolder(scanning.get(), linksFolder(farm), files) &&
           hasCacheOf(scanning.get(), linksFolder(farm));
}

// Removes the farm unless a program holds it or is making it.
void removeIfUnheld(const std::string& farm) {
    const int fd = openLock(farm);
    if (fd < 0) {
        // No lock: made by a program that stopped before it took one.
        struct stat status;
        if (lstat(farm.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
            std::time(nullptr) - status.st_mtime > kAbandonedAfterSeconds)
            removeTree(farm);
        return;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && isLockOf(fd, farm))
        removeTree(farm);
    close(fd);
}

} // namespace

std::string farmName(const std::vector<std::string>& files) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const std::string& file : files) {
        struct stat status;
        std::string version = file + '\0';
        if (stat(file.c_str(), &status) == 0)
            version += std::to_string(status.st_dev) + ' ' + std::to_string(status.st_ino) + ' ' +
                       std::to_string(status.st_size) + ' ' +
                       std::to_string(status.st_mtim.tv_sec) + '.' +
                       std::to_string(status.st_mtim.tv_nsec);
        hash.addData(QByteArrayView(version.data(), static_cast<qsizetype>(version.size() + 1)));
    }
    return hash.result().toHex().left(32).toStdString();
}

std::string linksFolder(const std::string& farm) {
    return farm + "/links";
}

std::string fontconfigCacheFolder(const std::string& farm) {
    return farm + "/fontconfig";
}

bool linksHold(const std::string& farm, const std::vector<std::string>& files) {
    const std::string links = linksFolder(farm);
    DIR* listing = opendir(links.c_str());
    if (!listing)
        return false;
    std::size_t entries = 0;
    while (const dirent* entry = readdir(listing))
        if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..")
            ++entries;
    closedir(listing);
    if (entries != files.size())
        return false;
    for (std::size_t number = 0; number < files.size(); ++number) {
        const std::string link = links + '/' + linkName(number, files[number]);
        char target[4096];
        const ssize_t length = readlink(link.c_str(), target, sizeof target);
        struct stat status;
        if (length <= 0 || static_cast<std::size_t>(length) != files[number].size() ||
            files[number].compare(0, files[number].size(), target,
                                  static_cast<std::size_t>(length)) != 0 ||
            stat(link.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            return false;
    }
    return true;
}

bool holdFarm(const std::string& farm) {
    const int fd = openLock(farm);
    if (fd < 0)
        return false;
    // Never waits: a farm being removed is no farm.
    if (flock(fd, LOCK_SH | LOCK_NB) != 0 || !isLockOf(fd, farm)) {
        close(fd);
        return false;
    }
    return true; // the lock goes with the program: fd stays open until it ends
}

bool makeFarm(const std::string& farms, const std::string& name,
              const std::vector<std::string>& files) {
    const std::string farm = farms + '/' + name;
    if (linksHold(farm, files) && holdFarm(farm))
        return scanFarm(farm, files.size()); // quick: its cache holds
    removeIfUnheld(farm);                    // one of the name that does not hold
    // Made aside, locked, and moved into place whole.
    std::string made = farms + '/' + kUnfinished + "XXXXXX";
    if (!mkdtemp(made.data()))
        return false;
    const int fd = open((made + kLock).c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
              mkdir(linksFolder(made).c_str(), 0700) == 0 &&
              mkdir(fontconfigCacheFolder(made).c_str(), 0700) == 0;
    for (std::size_t number = 0; ok && number < files.size(); ++number)
        ok = symlink(files[number].c_str(),
                     (linksFolder(made) + '/' + linkName(number, files[number])).c_str()) == 0;
    if (ok && rename(made.c_str(), farm.c_str()) != 0) {
        // Another program made it meanwhile, or an unheld one of the name is
        // in the way: take it where it holds.
        ok = false;
        if (errno == ENOTEMPTY || errno == EEXIST) {
            removeTree(made);
            if (fd >= 0)
                close(fd);
            return linksHold(farm, files) && holdFarm(farm) && scanFarm(farm, files.size());
        }
    }
    if (!ok) {
        removeTree(made);
        if (fd >= 0)
            close(fd);
        return false;
    }
    // Held, shared, from now on, as any program that uses it.
    flock(fd, LOCK_SH);
    return scanFarm(farm, files.size());
}

void removeEarlierFarms(const std::string& folder) {
    constexpr std::time_t kDaySeconds = 24 * 60 * 60;
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return;
    std::vector<std::string> earlier;
    while (const dirent* entry = readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name.starts_with("fonts-") && name.ends_with(".d"))
            earlier.push_back(folder + '/' + entry->d_name);
    }
    closedir(listing);
    for (const std::string& farm : earlier) {
        struct stat status;
        if (lstat(farm.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
            std::time(nullptr) - status.st_mtime > kDaySeconds)
            removeTree(farm);
    }
}

void removeUnheldFarms(const std::string& farms, const std::string& keep) {
    DIR* listing = opendir(farms.c_str());
    if (!listing)
        return;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(listing))
        names.emplace_back(entry->d_name);
    closedir(listing);
    for (const std::string& name : names) {
        const bool unfinished = name.rfind(kUnfinished, 0) == 0;
        if (name == keep || (!isFarmName(name) && !unfinished))
            continue;
        removeIfUnheld(farms + '/' + name);
    }
}

} // namespace tarnwick::fontcache
