// What a selection is made from, and its fingerprint: fontconfig's
// configuration files and their folders, every font folder, the user's font
// settings, the environment fontconfig reads, the toolkit and its fonts, and
// the selected files. A change to any of them changes the fingerprint, and
// the record no longer holds.
#pragma once

#include <fontconfig/fontconfig.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::fontcache {

// The toolkit as this start has it: its version, platform and fonts. On the
// user-interface thread, once the application object is made.
std::string toolkitDescription();

class Snapshot {
public:
    // Of `parsed`, a configuration as fontconfig loads it with no fonts read
    // yet, watching every font folder at and below the configured ones (a
    // font added, removed or replaced changes the folder that holds it, and a
    // folder added changes its parent). None when anything described changed
    // at `since` or after: a start that read its fonts after `since` may not
    // have seen it, so it does not record.
    static std::optional<Snapshot> take(FcConfig* parsed, const std::string& toolkit,
                                        const std::vector<std::string>& files, timespec since);

    // The same, as it is now, of the folders a record watches.
    static Snapshot retake(FcConfig* parsed, const std::string& toolkit,
                           const std::vector<std::string>& files, std::vector<std::string> watched);

    const std::vector<std::string>& watched() const { return watched_; }

    // 64 hexadecimal digits.
    std::string fingerprint() const;

private:
    Snapshot(FcConfig* parsed, const std::string& toolkit, const std::vector<std::string>& files,
             std::vector<std::string> watched);

    std::string description_;
    std::vector<std::string> watched_;
    timespec newest_{}; // the latest change time of what is described
};

// The folders at and below `roots`, as fontconfig descends into them: links
// to folders followed, each folder once.
std::vector<std::string> foldersBelow(const std::vector<std::string>& roots);

} // namespace tarnwick::fontcache
