// Which font files a selection holds: the files the window draws with, and
// those fontconfig falls back on for text in any script (pasted text).
#pragma once

#include <fontconfig/fontconfig.h>

#include <sys/types.h>

#include <compare>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QFont;
class QWidget;

namespace tarnwick::fontcache {

// The application's fonts and those of the toolkit's classes that the warning
// box and its button take.
std::vector<QFont> toolkitFonts();

// One font the window draws with, as fontconfig is asked for it.
struct FontRequest {
    std::vector<std::string> families;
    std::string generic; // "sans-serif", "serif", "monospace" or none
    bool bold = false;
    bool italic = false;
};

// The distinct fonts of the window, its controls and the toolkit, each made
// to load now as Qt will draw with it. On the user-interface thread.
std::vector<FontRequest> fontsInUse(const QWidget& window);

struct FileIdentity {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FileIdentity&) const = default;
};
std::optional<FileIdentity> identityOf(const std::string& path);

// One font in fontconfig's list, in the list's order.
struct ListedFont {
    std::string file;
    std::optional<FileIdentity> identity;
    std::string family;
    std::string style;
};

// The policy. Every file drawn with (mapped), and every fallback (coverage)
// but another file of a face drawn with, which Qt might take instead; each
// file once, by the first path the list gives it. Empty when nothing listed
// is drawn with.
std::vector<std::string> selectFiles(const std::vector<ListedFont>& listed,
                                     const std::set<FileIdentity>& mapped,
                                     const std::set<FileIdentity>& coverage);

// The selection for `fonts` from `config`, the configuration Qt draws with,
// and the files this process has mapped (FreeType maps those it draws from).
// Safe on any thread. None when nothing listed is drawn with.
std::optional<std::vector<std::string>> selectionFor(FcConfig* config,
                                                     const std::vector<FontRequest>& fonts);

} // namespace tarnwick::fontcache
