// fontconfig's configuration as the font cache gives it: the system's own
// files and rules, with a folder of the cache's own for fontconfig's caches.
#pragma once

#include <fontconfig/fontconfig.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::fontcache {

struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using Config = std::unique_ptr<FcConfig, ConfigDeleter>;

// The system's configuration as fontconfig itself would load it, with no
// fonts read yet; null where it cannot be loaded as it stands. With a
// `cacheFolder`, that folder comes first among those fontconfig keeps its
// caches in, so the caches it writes go there and nowhere else.
Config loadSystemConfiguration(const std::string& cacheFolder = {});

// Gives `config` the fonts of `folder` and no others; true when it then holds
// fonts of exactly `files` files, all in that folder.
bool loadOnlyFolder(FcConfig* config, const std::string& folder, std::size_t files);

// True when fontconfig has a valid cache of `folder` for `config`.
bool hasCacheOf(FcConfig* config, const std::string& folder);

std::vector<std::string> strings(FcStrList* list);
std::string fileOf(const FcPattern* font);

// A text as XML character data; none where it cannot be one.
std::optional<std::string> xmlText(const std::string& text);

} // namespace tarnwick::fontcache
