// fontconfig's configurations as the font selection loads them: the
// system's own, and the record's, which is the system's with only the
// selected fonts.
#pragma once

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>
#include <vector>

namespace tarnwick::fontcache {

struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using Config = std::unique_ptr<FcConfig, ConfigDeleter>;

// The system's configuration as fontconfig itself would load it, with no
// fonts read yet; null where it cannot be loaded as it stands.
Config loadSystemConfiguration();

// The path of the system's configuration file as fontconfig finds it for
// `config` (FONTCONFIG_FILE and the rest); none where there is none.
std::string systemConfigurationFile(FcConfig* config);

// A record's configuration (record.h), parsed from its text, with no fonts
// read yet; null where fontconfig does not take it whole.
Config loadRecordConfiguration(const std::string& text);

std::vector<std::string> strings(FcStrList* list);
std::string fileOf(const FcPattern* font);

// The folder that holds an absolute path, as fontconfig writes paths; empty
// for one directly below the root.
std::string parentOf(const std::string& path);

} // namespace tarnwick::fontcache
