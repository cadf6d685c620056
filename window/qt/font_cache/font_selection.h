// The Qt edition's start-up font selection: a start that does not grow with
// the number of installed fonts.
//
// Before Qt draws its first text it reads fontconfig's whole list of fonts,
// which takes longer the more fonts a desktop has, while the window draws
// with a handful of them. So once the window has drawn, the program records
// which font families it drew with, and those that cover every character the
// system's fonts cover (for pasted text), as a fontconfig configuration: the
// system's own, with only those families' files. At later starts fontconfig
// is given that configuration, for as long as the system's fonts, font
// settings and the toolkit's fonts stay as they were when it was recorded.
// Otherwise the program starts as any other does, and records anew.
//
// The one file it writes is the record (record.h), in the user's cache folder
// (cache_folder.h). The fonts stay the system's files, and fontconfig's caches
// of them the system's and the user's own.
#pragma once

class QWidget;

namespace tarnwick {

// After the application object is made and before any text is laid out.
// True when a recorded selection holds and is now fontconfig's configuration.
bool useFontSelection();

// Records the fonts the window draws with, two seconds after it first drew,
// on a thread of its own, unless a recorded selection is in use; tidies the
// cache folder then if one is.
void recordFontSelectionOnceDrawn(QWidget& window);

// Records them now, on this thread: the fonts of the window and its controls,
// and the toolkit's fonts for the warning box. True when recorded.
bool recordFontSelection(const QWidget& window);

} // namespace tarnwick
