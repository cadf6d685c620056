/*
 * Chooses the font files a later start is to be given. On the user-interface thread, fontsInUse()
 * reads the fonts of the window and its controls and makes Qt load each. selectionFor() then finds
 * which files the process has mapped and which ones fontconfig would fall back on, lists the fonts
 * both in fontconfig's own order and as Qt asks for them, and leaves the choice to selectFiles().
 * Files are compared by device and inode, since one file may be listed under several paths. The
 * order of calls matters: a font not yet loaded is not among the mapped files.
 */
#include "selection.h"

#include "configuration.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QWidget>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <utility>

namespace tarnwick::fontcache {
namespace {

constexpr const char* kToolkitFontClasses[] = {"QMessageBox", "QMessageBoxLabel", "QPushButton",
                                               "QLabel"};
// What makes Qt load a font for the Latin texts the window shows.
constexpr char kSample[] = "Enter 9 digits whole number OK";

// Empty for any other hint; coverageOf() then adds no generic family.
std::string genericFamily(QFont::StyleHint hint) {
    switch (hint) {
    case QFont::SansSerif:
        return "sans-serif";
    case QFont::Serif:
        return "serif";
    case QFont::Monospace:
    case QFont::TypeWriter:
        return "monospace";
    default:
        return {};
    }
}

FontRequest requestFor(const QFont& font) {
    FontRequest request;
    for (const QString& family :
         font.families().isEmpty() ? QStringList{font.family()} : font.families())
        request.families.push_back(family.toStdString());
    request.generic = genericFamily(font.styleHint());
    request.bold = font.bold();
    request.italic = font.italic();
    return request;
}

std::set<FileIdentity> mappedFiles() {
    std::set<FileIdentity> mapped;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // The path is the last column, so the file is what starts at " /"; anonymous memory and
        // names such as [heap] have none. Libraries come along too, but match no listed font. The
        // path of a deleted file ends in " (deleted)" and normally fails identityOf().
        const std::size_t path = line.find(" /");
        if (path == std::string::npos)
            continue;
        if (const std::optional<FileIdentity> identity = identityOf(line.substr(path + 1)))
            mapped.insert(*identity);
    }
    return mapped;
}

std::string familyOf(const FcPattern* font) {
    FcChar8* family = nullptr;
    // The string belongs to the pattern, and the return makes a copy. A font without a family
    // gives an empty one.
    FcPatternGetString(font, FC_FAMILY, 0, &family);
    return family ? reinterpret_cast<const char*>(family) : "";
}

std::string faceOf(const FcPattern* font) {
    std::string face = familyOf(font);
    for (const char* property : {FC_WEIGHT, FC_SLANT, FC_WIDTH}) {
        // A property that is absent or not a single number leaves 0. Two fonts are one face when
        // their first family name, weight, slant and width agree.
        int value = 0;
        FcPatternGetInteger(font, property, 0, &value);
        face += '\0' + std::to_string(value);
    }
    return face;
}

// The files fontconfig falls back on for a font, as for text in any script:
// each adds characters that none before it has.
std::set<FileIdentity> coverageOf(FcConfig* config, const FontRequest& font) {
    std::set<FileIdentity> files;
    FcPattern* pattern = FcPatternCreate();
    for (const std::string& family : font.families)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!font.generic.empty())
        FcPatternAddString(pattern, FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(font.generic.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, font.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // fontconfig expects both substitutions before a sort: the rules of the configuration first,
    // then defaults for what is still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcTrue drops fonts that add no character to those ahead of them; without it the set would
    // grow with the number of installed fonts.
    if (FcFontSet* sorted = FcFontSort(config, pattern, FcTrue, nullptr, &result)) {
        for (int at = 0; at < sorted->nfont; ++at)
            if (const std::optional<FileIdentity> identity = identityOf(fileOf(sorted->fonts[at])))
                files.insert(*identity);
        FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pattern);
    return files;
}

} // namespace

std::vector<QFont> toolkitFonts() {
    std::vector<QFont> fonts{QApplication::font()};
    for (const char* widgetClass : kToolkitFontClasses)
        fonts.push_back(QApplication::font(widgetClass));
    return fonts;
}

std::vector<FontRequest> fontsInUse(const QWidget& window) {
    std::vector<QFont> fonts = toolkitFonts();
    fonts.push_back(window.font());
    for (const QWidget* control : window.findChildren<QWidget*>())
        fonts.push_back(control->font());
    std::vector<QFont> distinct;
    for (const QFont& font : fonts)
        if (std::find(distinct.begin(), distinct.end(), font) == distinct.end())
            distinct.push_back(font);
    std::vector<FontRequest> requests;
    for (const QFont& font : distinct) {
        // Measuring gets the font's file mapped into the process, which is what mappedFiles()
        // later looks for; the width itself is not needed.
        QFontMetricsF(font).horizontalAdvance(QString::fromLatin1(kSample));
        requests.push_back(requestFor(font));
    }
    return requests;
}

std::optional<FileIdentity> identityOf(const std::string& path) {
    struct stat status;
    // stat() follows links, so a link and its target have one identity.
    if (path.empty() || stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

std::vector<std::string> selectFiles(const FontLists& lists, const std::set<FileIdentity>& mapped,
                                     const std::set<FileIdentity>& coverage) {
    // The selected families.
    std::set<std::string> families;
    // Coverage alone is not enough: unless a listed font is among the mapped files, nothing ties
    // the selection to what was drawn, and the result is empty.
    bool drawn = false;
    for (const ListedFont& font : lists.asFontconfigHolds)
        if (font.identity &&
            (mapped.contains(*font.identity) || coverage.contains(*font.identity))) {
            families.insert(font.family);
            drawn = drawn || mapped.contains(*font.identity);
        }
    if (!drawn)
        return {};
    // Each file of the families by its first path in fontconfig's order, which
    // keeps the order in which fontconfig breaks ties between them. (Qt takes
    // what a family supports from all of its files.)
    std::map<std::string, std::set<FileIdentity>> faces; // the files of each face
    std::set<std::string> chosen;
    std::set<std::string> folders; // of the chosen paths: read in any case
    std::set<FileIdentity> seen;
    for (const ListedFont& font : lists.asFontconfigHolds)
        if (font.identity && families.contains(font.family)) {
            faces[font.face].insert(*font.identity);
            // The first path wins: later paths of the same file, and further faces in it, are
            // passed over.
            if (seen.insert(*font.identity).second) {
                chosen.insert(font.file);
                folders.insert(parentOf(font.file));
            }
        }
    // Where a face has more than one file, Qt draws with the one it lists
    // last: the selection's last path of the face must be of that file too.
    // A later path of it in a folder read already costs the start least.
    std::map<std::string, std::vector<std::size_t>> facePlaces; // in Qt's order
    // Faces with one file need no further care, whichever of its paths was chosen. Entries without
    // an identity are left out here, so the dereferences below hold.
    for (std::size_t at = 0; at < lists.asQtLists.size(); ++at) {
        const ListedFont& font = lists.asQtLists[at];
        if (font.identity && faces.contains(font.face) && faces[font.face].size() > 1)
            facePlaces[font.face].push_back(at);
    }
    for (const auto& [face, places] : facePlaces) {
        const FileIdentity drawnWith = *lists.asQtLists[places.back()].identity;
        // Say Qt lists /a/1 (file A), /b/2 (file B) and /c/3 (file A) for a face, and /a/1 and
        // /b/2 are chosen. Qt draws with A, but `after` is 2, so /a/1 no longer counts, and /c/3
        // is added to make A the last again.
        std::size_t after = 0; // past the last chosen path of the other files
        for (const std::size_t at : places)
            if (*lists.asQtLists[at].identity != drawnWith &&
                chosen.contains(lists.asQtLists[at].file))
                after = at + 1;
        std::optional<std::size_t> pick;
        for (const std::size_t at : places) {
            const ListedFont& font = lists.asQtLists[at];
            if (at < after || *font.identity != drawnWith)
                continue;
            if (chosen.contains(font.file) || folders.contains(parentOf(font.file))) {
                pick = at;
                break;
            }
            // Neither chosen nor in a folder read already: the last path stands in unless a later
            // turn finds a better one.
            pick = pick.value_or(places.back());
        }
        const std::string& file = lists.asQtLists[pick.value_or(places.back())].file;
        chosen.insert(file);
        folders.insert(parentOf(file));
    }
    std::vector<std::string> files;
    // erase() gives 1 the first time and 0 after that, so a file with several faces is returned
    // once, in fontconfig's order.
    for (const ListedFont& font : lists.asFontconfigHolds)
        if (chosen.erase(font.file))
            files.push_back(font.file);
    return files;
}

std::optional<std::vector<std::string>> selectionFor(FcConfig* config,
                                                     const std::vector<FontRequest>& fonts) {
    auto entry = [](const FcPattern* font) {
        std::string file = fileOf(font);
        // Taken before the move below empties `file`.
        std::optional<FileIdentity> identity = identityOf(file);
        return ListedFont{std::move(file), identity, familyOf(font), faceOf(font)};
    };
    FontLists lists;
    // This set belongs to the configuration and is not destroyed here, unlike `listed` below.
    const FcFontSet* held = FcConfigGetFonts(config, FcSetSystem);
    if (!held)
        return std::nullopt;
    for (int at = 0; at < held->nfont; ++at)
        lists.asFontconfigHolds.push_back(entry(held->fonts[at]));
    // Qt lists the fonts with these properties, and fontconfig orders its
    // list by their values.
    FcObjectSet* properties =
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_SPACING, FC_FILE, FC_INDEX,
                         FC_LANG, FC_CHARSET, FC_FOUNDRY, FC_SCALABLE, FC_PIXEL_SIZE, FC_WIDTH,
                         FC_FAMILYLANG, FC_CAPABILITY, static_cast<char*>(nullptr));
    // A pattern without properties matches every font.
    FcPattern* any = FcPatternCreate();
    FcFontSet* listed = properties && any ? FcFontList(config, any, properties) : nullptr;
    if (any)
        FcPatternDestroy(any);
    if (properties)
        FcObjectSetDestroy(properties);
    if (!listed)
        return std::nullopt;
    for (int at = 0; at < listed->nfont; ++at)
        lists.asQtLists.push_back(entry(listed->fonts[at]));
    FcFontSetDestroy(listed);
    std::set<FileIdentity> coverage;
    for (const FontRequest& font : fonts)
        coverage.merge(coverageOf(config, font));
    std::vector<std::string> files = selectFiles(lists, mappedFiles(), coverage);
    if (files.empty())
        return std::nullopt;
    return files;
}

} // namespace tarnwick::fontcache
