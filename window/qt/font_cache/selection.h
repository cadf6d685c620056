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

// One font in fontconfig's list.
struct ListedFont {
    std::string file;
    std::optional<FileIdentity> identity;
    std::string family;
    std::string face; // its family, weight, slant and width
};

// The same fonts in the two orders that decide between fonts alike:
// fontconfig's own, in which it breaks ties when it matches and sorts (the
// first of equals wins), and the order Qt lists them in to register them
// (the last of a face's files is the one it draws with).
struct FontLists {
    std::vector<ListedFont> asFontconfigHolds;
    std::vector<ListedFont> asQtLists;
};

// The policy. Every family of a file drawn with (mapped) or fallen back on
// (coverage), each of its files by the first of its paths in fontconfig's
// order; and where a face has more than one file (two packages' versions of
// it), also by a path of the one Qt lists last that comes after the others.
// So whichever file fontconfig or Qt takes from the whole list, it takes from
// the selection too. In fontconfig's order; empty when nothing listed is
// drawn with.
std::vector<std::string> selectFiles(const FontLists& lists, const std::set<FileIdentity>& mapped,
                                     const std::set<FileIdentity>& coverage);

// The selection for `fonts` from `config`, the configuration Qt draws with,
// and the files this process has mapped (FreeType maps those it draws from).
// Safe on any thread. None when nothing listed is drawn with.
std::optional<std::vector<std::string>> selectionFor(FcConfig* config,
                                                     const std::vector<FontRequest>& fonts);

} // namespace tarnwick::fontcache
