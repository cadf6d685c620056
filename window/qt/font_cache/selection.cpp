/*
 * Picks the font files for a selection by comparing three views: fontconfig's list, the files
 * mapped into this process and fontconfig's fallbacks. fontsInUse has to run first, as it makes Qt
 * load the fonts that mappedFiles then looks for; its requests are plain strings and flags, so the
 * later steps need no Qt font. selectionFor gathers the views and selectFiles decides from them
 * without touching the system. Files are compared by device and inode, so two paths to one file
 * count as one.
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
#include <utility>

namespace tarnwick::fontcache {
namespace {

constexpr const char* kToolkitFontClasses[] = {"QMessageBox", "QMessageBoxLabel", "QPushButton",
                                               "QLabel"};
// What makes Qt load a font for the Latin texts the window shows.
constexpr char kSample[] = "Enter 9 digits whole number OK";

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
        // The columns before the path hold no slash, so the first " /" is where it starts: "...
        // 08:01 42   /usr/a.ttf" gives "/usr/a.ttf". Anonymous memory and entries such as [heap]
        // have none. Libraries get into the set too, but selectFiles looks up listed fonts alone.
        const std::size_t path = line.find(" /");
        if (path == std::string::npos)
            continue;
        if (const std::optional<FileIdentity> identity = identityOf(line.substr(path + 1)))
            mapped.insert(*identity);
    }
    return mapped;
}

std::string stringOf(const FcPattern* font, const char* object) {
    FcChar8* text = nullptr;
    // The text stays null where the font lacks the property, which gives an empty string. Index 0
    // takes the first of several names.
    FcPatternGetString(font, object, 0, &text);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// The files fontconfig falls back on for a font, as for text in any script:
// each adds characters that none before it has.
std::set<FileIdentity> coverageOf(FcConfig* config, const FontRequest& font) {
    std::set<FileIdentity> files;
    FcPattern* pattern = FcPatternCreate();
    for (const std::string& family : font.families)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Added after the named families, because fontconfig prefers families in the order they are
    // given.
    if (!font.generic.empty())
        FcPatternAddString(pattern, FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(font.generic.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, font.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both steps belong before the sort: the first applies the configuration's rules to the
    // pattern, the second fills in what is still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcTrue drops fonts that add no new characters; without it the result would grow with the
    // number of installed fonts.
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
        // The width is thrown away: measuring is what makes Qt load the font, so that its file is
        // mapped by the time mappedFiles looks.
        QFontMetricsF(font).horizontalAdvance(QString::fromLatin1(kSample));
        requests.push_back(requestFor(font));
    }
    return requests;
}

std::optional<FileIdentity> identityOf(const std::string& path) {
    struct stat status;
    // stat follows links, so a link and its target have the same identity; a folder or a missing
    // file has none.
    if (path.empty() || stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

std::vector<std::string> selectFiles(const std::vector<ListedFont>& listed,
                                     const std::set<FileIdentity>& mapped,
                                     const std::set<FileIdentity>& coverage) {
    // Gathered in a pass of its own, since a drawn face may come later in the list than a fallback
    // it rules out. With a.ttf and b.ttf both "Sans, Book", b.ttf alone mapped and both in the
    // coverage, a.ttf is left out though it is listed first.
    std::set<std::pair<std::string, std::string>> drawnFaces;
    for (const ListedFont& font : listed)
        if (font.identity && mapped.contains(*font.identity))
            drawnFaces.insert({font.family, font.style});
    std::vector<std::string> files;
    if (drawnFaces.empty())
        return files;
    std::set<FileIdentity> taken;
    for (const ListedFont& font : listed) {
        if (!font.identity)
            continue;
        const bool drawn = mapped.contains(*font.identity);
        const bool fallback =
            coverage.contains(*font.identity) && !drawnFaces.contains({font.family, font.style});
        // The insert fails for a file already taken, so further faces of a collection, or a second
        // path to the same file, add nothing.
        if ((drawn || fallback) && taken.insert(*font.identity).second)
            files.push_back(font.file);
    }
    return files;
}

std::optional<std::vector<std::string>> selectionFor(FcConfig* config,
                                                     const std::vector<FontRequest>& fonts) {
    const FcFontSet* all = FcConfigGetFonts(config, FcSetSystem);
    if (!all)
        return std::nullopt;
    std::vector<ListedFont> listed;
    for (int at = 0; at < all->nfont; ++at) {
        const FcPattern* font = all->fonts[at];
        std::string file = fileOf(font);
        // Taken before the path is moved into the list below.
        std::optional<FileIdentity> identity = identityOf(file);
        listed.push_back(
            {std::move(file), identity, stringOf(font, FC_FAMILY), stringOf(font, FC_STYLE)});
    }
    std::set<FileIdentity> coverage;
    for (const FontRequest& font : fonts)
        coverage.merge(coverageOf(config, font));
    std::vector<std::string> files = selectFiles(listed, mappedFiles(), coverage);
    if (files.empty())
        return std::nullopt;
    return files;
}

} // namespace tarnwick::fontcache
