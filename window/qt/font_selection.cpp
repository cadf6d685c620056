#include "font_selection.h"

#include "build_settings.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <fontconfig/fontconfig.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnwick {
namespace {

constexpr char kFormat[] = "Tarnwick font selection 1";
// Long enough after the first frame not to hold it up.
constexpr int kRecordDelayMs = 2000;
// The toolkit's fonts that the warning box and its button take.
constexpr const char* kToolkitFontClasses[] = {"QMessageBox", "QMessageBoxLabel", "QPushButton",
                                               "QLabel"};
// What makes Qt load a font for the Latin texts the window shows.
constexpr char kSample[] = "Enter 9 digits whole number OK";

bool selectionInUse = false;

struct Recorded {
    std::uint64_t fingerprint = 0;
    // A folder of the program's own with a link to each selected file, named
    // so that fontconfig lists them in the order the system's list has them.
    std::string farm;
    std::vector<std::string> files;
    // Every font folder of the system's, below the configured ones too: a font
    // added, removed or replaced changes the time of the folder that holds it,
    // and a folder added changes its parent's, as fontconfig's caches know.
    std::vector<std::string> watched;
};

// 64-bit FNV-1a of everything the selection depends on.
class Fingerprint {
public:
    void add(std::string_view text) {
        for (const char c : text)
            mix(static_cast<unsigned char>(c));
        mix(0xff); // ends the field
    }
    void add(std::uint64_t number) { add(std::to_string(number)); }
    std::uint64_t value() const { return hash_; }

private:
    void mix(unsigned char byte) { hash_ = (hash_ ^ byte) * 1099511628211ULL; }
    std::uint64_t hash_ = 14695981039346656037ULL;
};

// A file or folder as it is now: there or not, and which version of it.
void addEntry(Fingerprint& print, const std::string& path) {
    print.add(path);
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        print.add("missing");
        return;
    }
    for (const auto number :
         {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
          static_cast<std::uint64_t>(status.st_size),
          static_cast<std::uint64_t>(status.st_mtim.tv_sec),
          static_cast<std::uint64_t>(status.st_mtim.tv_nsec)})
        print.add(number);
}

std::vector<std::string> strings(FcStrList* list) {
    std::vector<std::string> found;
    if (!list)
        return found;
    while (const FcChar8* text = FcStrListNext(list))
        found.emplace_back(reinterpret_cast<const char*>(text));
    FcStrListDone(list);
    return found;
}

std::string parentOf(const std::string& path) {
    return path.substr(0, path.find_last_of('/'));
}

// The user's own configuration, which may come into being after recording.
std::vector<std::string> userConfigPaths() {
    const char* home = std::getenv("HOME");
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::string homeFolder = home ? home : "";
    const std::string config =
        configHome && configHome[0] == '/' ? configHome : homeFolder + "/.config";
    return {config,
            config + "/fontconfig",
            config + "/fontconfig/conf.d",
            config + "/fontconfig/fonts.conf",
            homeFolder + "/.fonts.conf",
            homeFolder + "/.fonts.conf.d"};
}

std::vector<QFont> toolkitFonts() {
    std::vector<QFont> fonts{QApplication::font()};
    for (const char* widgetClass : kToolkitFontClasses)
        fonts.push_back(QApplication::font(widgetClass));
    return fonts;
}

// What the selection was made from: fontconfig's configuration files and font
// folders, the environment it reads, the toolkit's fonts, and the selected
// files themselves. `parsed` holds the system's configuration, no fonts yet.
std::uint64_t fingerprintOf(FcConfig* parsed, const Recorded& recorded) {
    Fingerprint print;
    print.add(kFormat);
    print.add(kProductVersion);
    print.add(static_cast<std::uint64_t>(FcGetVersion()));
    print.add(qVersion());
    print.add(QGuiApplication::platformName().toStdString());
    for (const QFont& font : toolkitFonts())
        print.add(font.toString().toStdString());
    // Languages decide which fonts fontconfig prefers for a script.
    for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG",
                             "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANG", "HOME",
                             "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const char* value = std::getenv(name);
        print.add(value ? std::string("=") + value : std::string("unset"));
    }
    for (const std::string& file : strings(FcConfigGetConfigFiles(parsed))) {
        addEntry(print, file);
        addEntry(print, parentOf(file)); // a file added beside it
    }
    for (const std::string& path : userConfigPaths())
        addEntry(print, path);
    for (const std::string& folder : strings(FcConfigGetFontDirs(parsed)))
        addEntry(print, folder);
    for (const std::string& folder : recorded.watched)
        addEntry(print, folder);
    for (const std::string& file : recorded.files)
        addEntry(print, file);
    addEntry(print, recorded.farm);
    return print.value();
}

// The system's configuration as fontconfig itself would load it, with no fonts
// read yet; null where it cannot be loaded as it stands.
FcConfig* loadSystemConfiguration() {
    FcConfig* loaded = FcInitLoadConfig();
    // Where the files cannot be read, fontconfig falls back on one of its own,
    // made of none.
    if (loaded && strings(FcConfigGetConfigFiles(loaded)).empty()) {
        FcConfigDestroy(loaded);
        return nullptr;
    }
    return loaded;
}

QString recordFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/tarnwick");
}

QString recordPath() {
    const QString folder = recordFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/fonts");
}

std::optional<Recorded> readRecorded() {
    const QString path = recordPath();
    if (path.isEmpty())
        return std::nullopt;
    std::ifstream in(QFile::encodeName(path).toStdString());
    std::string line;
    if (!std::getline(in, line) || line != kFormat || !std::getline(in, line))
        return std::nullopt;
    Recorded recorded;
    std::istringstream number(line);
    if (!(number >> std::hex >> recorded.fingerprint))
        return std::nullopt;
    while (std::getline(in, line)) {
        if (line.rfind("farm /", 0) == 0)
            recorded.farm = line.substr(5);
        else if (line.rfind("file /", 0) == 0)
            recorded.files.push_back(line.substr(5));
        else if (line.rfind("watch /", 0) == 0)
            recorded.watched.push_back(line.substr(6));
        else
            return std::nullopt;
    }
    if (recorded.farm.empty() || recorded.files.empty())
        return std::nullopt;
    return recorded;
}

// A path as XML text; none where it cannot be one.
std::optional<std::string> xmlText(const std::string& path) {
    std::string text;
    for (const char c : path) {
        switch (c) {
        case '&':
            text += "&amp;";
            break;
        case '<':
            text += "&lt;";
            break;
        case '>':
            text += "&gt;";
            break;
        case '"':
            text += "&quot;";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                return std::nullopt;
            text += c;
        }
    }
    return text;
}

// The system's font folders replaced by the farm.
std::optional<std::string> selectionXml(const std::string& farm) {
    const std::optional<std::string> folder = xmlText(farm);
    if (!folder)
        return std::nullopt;
    return "<?xml version=\"1.0\"?>\n<fontconfig>\n<reset-dirs/>\n<dir>" + *folder +
           "</dir>\n</fontconfig>\n";
}

std::string fileOf(const FcPattern* font) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
        return {};
    return reinterpret_cast<const char*>(file);
}

// Gives `config` the farm's fonts, and no others; true when it holds a font
// of each of `files` links.
bool loadFarm(FcConfig* config, const std::string& farm, std::size_t files) {
    const std::optional<std::string> xml = selectionXml(farm);
    if (!xml ||
        !FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml->c_str()),
                                        FcTrue) ||
        !FcConfigBuildFonts(config))
        return false;
    std::set<std::string> found;
    const FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
    for (int at = 0; fonts && at < fonts->nfont; ++at) {
        std::string file = fileOf(fonts->fonts[at]);
        if (file.rfind(farm + '/', 0) != 0)
            return false;
        found.insert(std::move(file));
    }
    return found.size() == files;
}

struct FileIdentity {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identityOf(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

// The files this process has mapped: among them, the fonts it draws with,
// which FreeType maps while they are in use.
std::set<FileIdentity> mappedFiles() {
    std::set<FileIdentity> mapped;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const std::size_t path = line.find(" /");
        if (path == std::string::npos)
            continue;
        if (const std::optional<FileIdentity> identity = identityOf(line.substr(path + 1)))
            mapped.insert(*identity);
    }
    return mapped;
}

std::pair<std::string, std::string> faceOf(const FcPattern* font) {
    FcChar8* family = nullptr;
    FcChar8* style = nullptr;
    FcPatternGetString(font, FC_FAMILY, 0, &family);
    FcPatternGetString(font, FC_STYLE, 0, &style);
    return {family ? reinterpret_cast<const char*>(family) : "",
            style ? reinterpret_cast<const char*>(style) : ""};
}

const char* genericFamily(QFont::StyleHint hint) {
    switch (hint) {
    case QFont::SansSerif:
        return "sans-serif";
    case QFont::Serif:
        return "serif";
    case QFont::Monospace:
    case QFont::TypeWriter:
        return "monospace";
    default:
        return nullptr;
    }
}

// The files fontconfig falls back on for a font, as for text in any script:
// each adds characters that none before it has.
std::set<std::string> coverageOf(FcConfig* config, const QFont& font) {
    std::set<std::string> files;
    FcPattern* pattern = FcPatternCreate();
    for (const QString& family :
         font.families().isEmpty() ? QStringList{font.family()} : font.families())
        FcPatternAddString(pattern, FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    if (const char* generic = genericFamily(font.styleHint()))
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
    FcPatternAddInteger(pattern, FC_WEIGHT, font.bold() ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, font.italic() ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcFontSet* sorted = FcFontSort(config, pattern, FcTrue, nullptr, &result)) {
        for (int at = 0; at < sorted->nfont; ++at)
            files.insert(fileOf(sorted->fonts[at]));
        FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pattern);
    return files;
}

std::vector<QFont> fontsOf(const QWidget& window) {
    std::vector<QFont> fonts = toolkitFonts();
    fonts.push_back(window.font());
    for (const QWidget* control : window.findChildren<QWidget*>())
        fonts.push_back(control->font());
    std::vector<QFont> distinct;
    for (const QFont& font : fonts)
        if (std::find(distinct.begin(), distinct.end(), font) == distinct.end())
            distinct.push_back(font);
    return distinct;
}

std::optional<Recorded> selectionFor(const QWidget& window) {
    const std::vector<QFont> fonts = fontsOf(window);
    for (const QFont& font : fonts) // Qt loads each now, as it will draw with it
        QFontMetricsF(font).horizontalAdvance(QString::fromLatin1(kSample));
    FcConfig* config = FcConfigGetCurrent();
    const FcFontSet* all = FcConfigGetFonts(config, FcSetSystem);
    if (!all)
        return std::nullopt;

    // The files drawn with, and their faces. A file reached by several paths
    // is one font: the first path fontconfig lists it by stands for it.
    const std::set<FileIdentity> mapped = mappedFiles();
    std::vector<std::optional<FileIdentity>> identities;
    std::set<std::pair<std::string, std::string>> drawnFaces;
    for (int at = 0; at < all->nfont; ++at) {
        identities.push_back(identityOf(fileOf(all->fonts[at])));
        if (identities.back() && mapped.contains(*identities.back()))
            drawnFaces.insert(faceOf(all->fonts[at]));
    }
    if (drawnFaces.empty())
        return std::nullopt;
    // Fallbacks, but no other file of a face drawn with: Qt might take it.
    std::set<FileIdentity> coverage;
    for (const QFont& font : fonts)
        for (const std::string& file : coverageOf(config, font))
            if (const std::optional<FileIdentity> identity = identityOf(file))
                coverage.insert(*identity);

    Recorded recorded;
    // A file is taken once, by the first path fontconfig lists it by; its
    // faces after the first come by the same path.
    std::set<FileIdentity> taken;
    for (int at = 0; at < all->nfont; ++at) {
        const std::optional<FileIdentity>& identity = identities[static_cast<std::size_t>(at)];
        if (!identity)
            continue;
        const bool drawn = mapped.contains(*identity);
        if (!drawn &&
            (!coverage.contains(*identity) || drawnFaces.contains(faceOf(all->fonts[at]))))
            continue;
        if (taken.insert(*identity).second)
            recorded.files.push_back(fileOf(all->fonts[at]));
    }
    return recorded;
}

// Makes the farm anew: a folder of links to the files, and fontconfig's cache
// of it, which fontconfig reads at later starts instead of the fonts.
bool makeFarm(const std::string& farm, const std::vector<std::string>& files) {
    QDir(QFile::decodeName(farm.c_str())).removeRecursively();
    if (!QDir().mkpath(QFile::decodeName(farm.c_str())))
        return false;
    int number = 0;
    for (const std::string& file : files) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%05d-", number++);
        const std::string link = farm + '/' + prefix + file.substr(file.find_last_of('/') + 1);
        if (symlink(file.c_str(), link.c_str()) != 0)
            return false;
    }
    FcConfig* scanning = loadSystemConfiguration();
    if (!scanning)
        return false;
    bool made = loadFarm(scanning, farm, files.size());
    // Without a cache of it (where the cache folder cannot be written, say),
    // fontconfig would read every font of the farm at every start.
    FcCache* cache =
        made ? FcDirCacheLoad(reinterpret_cast<const FcChar8*>(farm.c_str()), scanning, nullptr)
             : nullptr;
    made = cache != nullptr;
    if (cache)
        FcDirCacheUnload(cache);
    FcConfigDestroy(scanning);
    return made;
}

bool writeRecorded(const Recorded& recorded) {
    const QString path = recordPath();
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).path()))
        return false;
    std::string text = std::string(kFormat) + '\n';
    std::ostringstream number;
    number << std::hex << recorded.fingerprint;
    text += number.str() + '\n';
    text += "farm " + recorded.farm + '\n';
    for (const std::string& file : recorded.files)
        text += "file " + file + '\n';
    for (const std::string& folder : recorded.watched)
        text += "watch " + folder + '\n';
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) &&
           out.write(text.data(), static_cast<qint64>(text.size())) ==
               static_cast<qint64>(text.size()) &&
           out.commit();
}

} // namespace

bool useFontSelection() {
    const std::optional<Recorded> recorded = readRecorded();
    if (!recorded)
        return false;
    FcConfig* config = loadSystemConfiguration();
    if (!config)
        return false;
    selectionInUse = fingerprintOf(config, *recorded) == recorded->fingerprint &&
                     loadFarm(config, recorded->farm, recorded->files.size()) &&
                     FcConfigSetCurrent(config);
    FcConfigDestroy(config); // the current configuration keeps a reference of its own
    return selectionInUse;
}

void recordFontSelectionOnceDrawn(QWidget& window) {
    if (selectionInUse)
        return;
    QTimer::singleShot(kRecordDelayMs, &window, [&window] { recordFontSelection(window); });
}

bool recordFontSelection(const QWidget& window) {
    if (selectionInUse)
        return false;
    std::optional<Recorded> recorded = selectionFor(window);
    if (!recorded)
        return false;
    for (const std::string& path : recorded->files) // one path a line
        if (path.find('\n') != std::string::npos)
            return false;
    recorded->watched = strings(FcConfigGetFontDirs(FcConfigGetCurrent()));
    for (const std::string& path : recorded->watched)
        if (path.find('\n') != std::string::npos)
            return false;
    // A farm of its own for each record, so that a program still running with
    // the last one keeps its fonts; older ones go.
    const std::optional<Recorded> last = readRecorded();
    const QString folder = recordFolder();
    if (folder.isEmpty())
        return false;
    recorded->farm = QFile::encodeName(folder).toStdString() + "/fonts-" +
                     std::to_string(QDateTime::currentMSecsSinceEpoch()) + "-" +
                     std::to_string(getpid()) + ".d";
    for (const QString& farm : QDir(folder).entryList({QStringLiteral("fonts-*.d")}, QDir::Dirs))
        if (!last ||
            QFile::encodeName(folder + QLatin1Char('/') + farm).toStdString() != last->farm)
            QDir(folder + QLatin1Char('/') + farm).removeRecursively();
    if (recorded->farm.find('\n') != std::string::npos || !xmlText(recorded->farm) ||
        !makeFarm(recorded->farm, recorded->files))
        return false;
    FcConfig* parsed = loadSystemConfiguration();
    if (!parsed)
        return false;
    recorded->fingerprint = fingerprintOf(parsed, *recorded);
    FcConfigDestroy(parsed);
    return writeRecorded(*recorded);
}

} // namespace tarnwick
