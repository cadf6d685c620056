// The entry box, Text1: an EDIT control whose typed characters go through the
// entry filter, and which never holds half a character.
#pragma once

#include <windows.h>

namespace tarnwick {

// Subclasses the box; the subclass goes with the box.
bool filterEntryBox(HWND box);

// However the text came in (typing, Shift+Insert, the context menu,
// WM_PASTE), drops any half of a surrogate pair, keeping the caret in place.
// Called on the box's EN_CHANGE.
void keepWholeCharacters(HWND box);

} // namespace tarnwick
