#include "configuration.h"

#include <sys/stat.h>

#include <set>
#include <utility>

namespace tarnwick::fontcache {
namespace {

bool parse(FcConfig* config, const std::string& body) {
    const std::string xml = "<?xml version=\"1.0\"?>\n<fontconfig>\n" + body + "</fontconfig>\n";
    return FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()),
                                          FcTrue);
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

std::vector<std::string> strings(FcStrList* list) {
    std::vector<std::string> found;
    if (!list)
        return found;
    while (const FcChar8* text = FcStrListNext(list))
        found.emplace_back(reinterpret_cast<const char*>(text));
    FcStrListDone(list);
    return found;
}

std::string fileOf(const FcPattern* font) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
        return {};
    return reinterpret_cast<const char*>(file);
}

std::optional<std::string> xmlText(const std::string& text) {
    std::string xml;
    for (const char c : text) {
        switch (c) {
        case '&':
            xml += "&amp;";
            break;
        case '<':
            xml += "&lt;";
            break;
        case '>':
            xml += "&gt;";
            break;
        case '"':
            xml += "&quot;";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                return std::nullopt;
            xml += c;
        }
    }
    return xml;
}

Config loadSystemConfiguration(const std::string& cacheFolder) {
    Config config(FcConfigCreate());
    if (!config)
        return {};
    // fontconfig writes a cache into the first of its cache folders that it
    // can write to, so the cache's own folder is given before the system's.
    if (!cacheFolder.empty()) {
        const std::optional<std::string> folder = xmlText(cacheFolder);
        if (!folder || !parse(config.get(), "<cachedir>" + *folder + "</cachedir>\n"))
            return {};
    }
    // The system's files as fontconfig finds them (FONTCONFIG_FILE and the
    // rest). Where they cannot be read it would fall back on a configuration
    // of none, which is no system's.
    if (!FcConfigParseAndLoad(config.get(), nullptr, FcTrue) ||
        strings(FcConfigGetConfigFiles(config.get())).empty())
        return {};
    return config;
}

bool loadOnlyFolder(FcConfig* config, const std::string& folder, std::size_t files) {
    const std::optional<std::string> text = xmlText(folder);
    if (!text || !parse(config, "<reset-dirs/>\n<dir>" + *text + "</dir>\n") ||
        !FcConfigBuildFonts(config))
        return false;
    struct stat expected;
    if (stat(folder.c_str(), &expected) != 0)
        return false;
    // fontconfig reports paths in a form of its own, so the folders are
    // compared as files, not as texts.
    std::set<std::string> found;
    std::set<std::string> parents;
    const FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
    for (int at = 0; fonts && at < fonts->nfont; ++at) {
        std::string file = fileOf(fonts->fonts[at]);
        const std::string parent = parentOf(file);
        if (!parents.contains(parent)) {
            struct stat status;
            if (stat(parent.c_str(), &status) != 0 || status.st_dev != expected.st_dev ||
                status.st_ino != expected.st_ino)
                return false;
            parents.insert(parent);
        }
        found.insert(std::move(file));
    }
    return found.size() == files;
}

bool hasCacheOf(FcConfig* config, const std::string& folder) {
    FcCache* cache =
        FcDirCacheLoad(reinterpret_cast<const FcChar8*>(folder.c_str()), config, nullptr);
    if (!cache)
        return false;
    FcDirCacheUnload(cache);
    return true;
}

} // namespace tarnwick::fontcache
