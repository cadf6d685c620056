/*
 * Turns the state that a font selection depends on into one string and hashes it, so that two
 * starts can be compared. The Snapshot constructor does the describing: it adds terminated fields
 * for the toolkit, fontconfig, the environment and each file or folder, and keeps the latest
 * change time it meets. take() finds the folders to watch itself and refuses when that time is too
 * recent; retake() goes by the folders it is given and has no such test. Both must add the same
 * fields in the same order, or an unchanged system would give another fingerprint.
 */
#include "fingerprint.h"

#include "build_settings.h"
#include "configuration.h"
#include "selection.h"

#include <QCryptographicHash>
#include <QFont>
#include <QGuiApplication>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>

namespace tarnwick::fontcache {
namespace {

// The environment that decides what fontconfig loads and prefers.
constexpr const char* kEnvironment[] = {
    "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG", "LANGUAGE",
    "LC_ALL",          "LC_CTYPE",        "LC_MESSAGES",        "LANG",    "HOME",
    "XDG_CONFIG_HOME", "XDG_DATA_HOME",   "XDG_CACHE_HOME"};

// The zero byte keeps neighbouring fields apart: "ab" then "c" must not read the same as "a" then
// "bc". Neither paths nor environment values can hold one.
void addField(std::string& description, std::string_view text) {
    description += text;
    description += '\0'; // ends the field
}

bool isLater(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// The user's own font configuration, which may come into being after
// recording. (Not the folder that holds it, which every program writes to.)
std::vector<std::string> userConfigPaths() {
    // An XDG_CONFIG_HOME that is unset, empty or relative is passed over for ~/.config: with
    // HOME=/home/me and XDG_CONFIG_HOME=conf, the first path is /home/me/.config/fontconfig.
    const char* home = std::getenv("HOME");
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::string homeFolder = home ? home : "";
    const std::string config =
        configHome && configHome[0] == '/' ? configHome : homeFolder + "/.config";
    return {config + "/fontconfig", config + "/fontconfig/conf.d",
            config + "/fontconfig/fonts.conf", homeFolder + "/.fonts.conf",
            homeFolder + "/.fonts.conf.d"};
}

} // namespace

std::string toolkitDescription() {
    std::string description;
    addField(description, kProductVersion);
    addField(description, qVersion());
    addField(description, QGuiApplication::platformName().toStdString());
    for (const QFont& font : toolkitFonts())
        addField(description, font.toString().toStdString());
    return description;
}

Snapshot::Snapshot(FcConfig* parsed, const std::string& toolkit,
                   const std::vector<std::string>& files, std::vector<std::string> watched)
    : watched_(std::move(watched)) {
    // A file or folder as it is now: there or not, and which version of it.
    auto addEntry = [this](const std::string& path) {
        addField(description_, path);
        struct stat status;
        // A missing path is described too, so that its later appearance changes the fingerprint;
        // it leaves newest_ alone.
        if (stat(path.c_str(), &status) != 0) {
            addField(description_, "missing");
            return;
        }
        for (const auto number :
             {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
              static_cast<std::uint64_t>(status.st_mode),
              static_cast<std::uint64_t>(status.st_size),
              static_cast<std::uint64_t>(status.st_mtim.tv_sec),
              static_cast<std::uint64_t>(status.st_mtim.tv_nsec),
              static_cast<std::uint64_t>(status.st_ctim.tv_sec),
              static_cast<std::uint64_t>(status.st_ctim.tv_nsec)})
            addField(description_, std::to_string(number));
        // The change time, which no program sets: a file put back to an old
        // modification time is still seen as changed now.
        if (isLater(status.st_ctim, newest_))
            newest_ = status.st_ctim;
    };
    // The same words as kFormat in record.cpp; another number here changes the fingerprint of an
    // unchanged system.
    addField(description_, "Tarnwick font selection 3");
    addField(description_, toolkit);
    addField(description_, std::to_string(FcGetVersion()));
    for (const char* name : kEnvironment) {
        const char* value = std::getenv(name);
        // The "=" tells a variable set to the word "unset", described as "=unset", from one that
        // is not set.
        addField(description_, value ? std::string("=") + value : std::string("unset"));
    }
    for (const std::string& file : strings(FcConfigGetConfigFiles(parsed))) {
        addEntry(file);
        addEntry(parentOf(file)); // a file added beside it
    }
    for (const std::string& path : userConfigPaths())
        addEntry(path);
    for (const std::string& folder : watched_)
        addEntry(folder);
    for (const std::string& file : files)
        addEntry(file);
}

std::optional<Snapshot> Snapshot::take(FcConfig* parsed, const std::string& toolkit,
                                       const std::vector<std::string>& files, timespec since) {
    Snapshot snapshot(parsed, toolkit, files, foldersBelow(strings(FcConfigGetFontDirs(parsed))));
    // A tie is refused as well: with `since` at 100 s, a newest change at 100 s or later gives
    // none, and one at 99.9 s passes.
    if (!isLater(since, snapshot.newest_))
        return std::nullopt;
    return snapshot;
}

Snapshot Snapshot::retake(FcConfig* parsed, const std::string& toolkit,
                          const std::vector<std::string>& files, std::vector<std::string> watched) {
    return Snapshot(parsed, toolkit, files, std::move(watched));
}

std::string Snapshot::fingerprint() const {
    return QCryptographicHash::hash(
               QByteArrayView(description_.data(), static_cast<qsizetype>(description_.size())),
               QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// Walks depth first with a stack of its own: the last entry of `pending` is taken next, so the
// roots go in reversed. Device and inode in `seen` stop a folder reached by two paths, or by a
// link to a folder above, from being walked again.
std::vector<std::string> foldersBelow(const std::vector<std::string>& roots) {
    std::vector<std::string> folders;
    std::set<std::pair<dev_t, ino_t>> seen;
    std::vector<std::string> pending(roots.rbegin(), roots.rend());
    while (!pending.empty()) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        struct stat status;
        const bool there = stat(folder.c_str(), &status) == 0;
        if (there &&
            (!S_ISDIR(status.st_mode) || !seen.insert({status.st_dev, status.st_ino}).second))
            continue;
        folders.push_back(folder); // a configured folder not there yet is watched too
        DIR* listing = there ? opendir(folder.c_str()) : nullptr;
        if (!listing)
            continue;
        std::vector<std::string> below;
        while (const dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            // Some file systems report DT_UNKNOWN, and a link may lead to a folder, so both go on
            // to the stat() below, which decides.
            if (name == "." || name == ".." ||
                (entry->d_type != DT_DIR && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN))
                continue;
            const std::string path = folder + '/' + name;
            struct stat child;
            if (stat(path.c_str(), &child) == 0 && S_ISDIR(child.st_mode))
                below.push_back(path);
        }
        closedir(listing);
        // Descending, since the stack is read from its end: children a and b are held as b, a, and
        // a comes out first. Sorting also makes the result independent of the order readdir()
        // gives.
        std::sort(below.rbegin(), below.rend()); // taken in name order
        pending.insert(pending.end(), below.begin(), below.end());
    }
    return folders;
}

} // namespace tarnwick::fontcache
