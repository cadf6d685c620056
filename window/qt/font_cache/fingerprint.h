// What a selection is made from, and its fingerprint: fontconfig's
// configuration files and every font folder, the environment fontconfig
// reads, the toolkit's fonts, the selected files and the farm's links. A
// change to any of them changes the fingerprint, and the record no longer
// holds.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

namespace tarnwick::fontcache {

class Snapshot {
public:
    // Taken at a start before any font is loaded, of `parsed`, the system's
    // configuration with no fonts read: so a font that arrives while the
    // window starts, or any time after, makes the next start record anew.
    // Watches every font folder below the configured ones (a font added,
    // removed or replaced changes the time of the folder that holds it, and a
    // folder added changes its parent's).
    static Snapshot take(FcConfig* parsed);

    // The same, as it is now, of the font folders a record watches.
    static Snapshot retake(FcConfig* parsed, std::vector<std::string> watched);

    const std::vector<std::string>& watched() const { return watched_; }

    // The fingerprint, 64 hexadecimal digits: this snapshot, with the selected
    // files and the farm's links folder as they are now.
    std::string fingerprint(const std::vector<std::string>& files, const std::string& links) const;

private:
    Snapshot(FcConfig* parsed, std::vector<std::string> watched);

    std::string description_;
    std::vector<std::string> watched_;
};

// The folders at and below `roots`, as fontconfig descends into them: links
// to folders followed, each folder once.
std::vector<std::string> foldersBelow(const std::vector<std::string>& roots);

} // namespace tarnwick::fontcache
