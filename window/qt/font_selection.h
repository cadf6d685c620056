// Start-up that does not grow with the number of installed fonts.
//
// Before Qt draws its first text it reads fontconfig's whole list of fonts,
// which takes longer the more fonts a desktop has, while the window draws
// with a handful of them. So once the window has drawn, the program records
// which font files it drew with, and those that cover every character the
// system's fonts cover (for pasted text). At later starts it gives fontconfig
// a configuration of the system's own files and rules with only those fonts,
// for as long as the system's fonts, font settings and the toolkit's fonts
// stay as they were when it recorded them. Otherwise it starts as any other
// program does, and records anew.
#pragma once

class QWidget;

namespace tarnwick {

// After the application object is made and before any text is laid out.
// True when a recorded selection holds and is now fontconfig's configuration.
bool useFontSelection();

// Records the fonts the window draws with, shortly after it has first drawn,
// unless a recorded selection is in use.
void recordFontSelectionOnceDrawn(QWidget& window);

// Records them now: the fonts of the window and its controls, and the
// toolkit's fonts for the warning box. True when recorded.
bool recordFontSelection(const QWidget& window);

} // namespace tarnwick
