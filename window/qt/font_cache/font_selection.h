// The Qt edition's start-up font cache: a start that does not grow with the
// number of installed fonts.
//
// Before Qt draws its first text it reads fontconfig's whole list of fonts,
// which takes longer the more fonts a desktop has, while the window draws
// with a handful of them. So once the window has drawn, the program records
// which font files it drew with, and those that cover every character the
// system's fonts cover (for pasted text). At later starts it gives fontconfig
// a configuration of the system's own files and rules with only those fonts,
// for as long as the system's fonts, font settings and the toolkit's fonts
// stay as they were at the start the record was made in. Otherwise it starts
// as any other program does, and records anew.
//
// Everything it writes is in the user's cache folder (cache_folder.h): the
// record (record.h) and the farms of links with fontconfig's caches of them
// (farm.h).
#pragma once

class QWidget;

namespace tarnwick {

// After the application object is made and before any text is laid out.
// True when a recorded selection holds and is now fontconfig's configuration;
// otherwise what the selection depends on is taken now, to be recorded.
bool useFontSelection();

// Records the fonts the window draws with, two seconds after it first drew,
// on a thread of its own, unless a recorded selection is in use.
void recordFontSelectionOnceDrawn(QWidget& window);

// Records them now, on this thread: the fonts of the window and its controls,
// and the toolkit's fonts for the warning box. True when recorded.
bool recordFontSelection(const QWidget& window);

} // namespace tarnwick
