/*
 * Wraps fontconfig's C calls so that callers get C++ values that own their memory. Both loaders
 * create a fresh configuration, parse into it and pass it through unlessEmpty(), so a failure at
 * any of these steps gives null.
 */
#include "configuration.h"

namespace tarnwick::fontcache {
namespace {

// Where a configuration cannot be read, fontconfig falls back on one of no
// files at all, which is no system's.
Config unlessEmpty(Config config) {
    if (!config || strings(FcConfigGetConfigFiles(config.get())).empty())
        return {};
    return config;
}

} // namespace

// Takes over the list, which is freed here once read; a null one gives an empty result.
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
    // The string still belongs to the pattern, hence the copy returned below.
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
        return {};
    return reinterpret_cast<const char*>(file);
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

Config loadSystemConfiguration() {
    Config config(FcConfigCreate());
    // The null name asks for the default file, and FcTrue makes its absence a failure instead of a
    // silent success.
    if (!config || !FcConfigParseAndLoad(config.get(), nullptr, FcTrue))
        return {};
    return unlessEmpty(std::move(config));
}

std::string systemConfigurationFile(FcConfig* config) {
    FcChar8* file = FcConfigGetFilename(config, nullptr);
    if (!file)
        return {};
    // The caller owns what FcConfigGetFilename returns, so it is copied, then freed.
    std::string path(reinterpret_cast<const char*>(file));
    FcStrFree(file);
    return path;
}

Config loadRecordConfiguration(const std::string& text) {
    Config config(FcConfigCreate());
    if (!config || !FcConfigParseAndLoadFromMemory(
                       config.get(), reinterpret_cast<const FcChar8*>(text.c_str()), FcTrue))
        return {};
    return unlessEmpty(std::move(config));
}

} // namespace tarnwick::fontcache
