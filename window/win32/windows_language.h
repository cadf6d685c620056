// The window's language on Windows: the first of the user's preferred UI
// languages that the program has.
#pragma once

#include "texts.h"

#include <string_view>

namespace tarnwick {

// The language for a list of UI languages as Windows gives it: names
// ("fr-CA"), each ended by a null, the list by another.
const texts::Texts& languageOfUiLanguages(std::wstring_view names);

// Chooses the language from the user's settings and makes it the thread's UI
// language, which the system's own texts (the warning's OK) and screen
// readers follow. Call once, before the window is made.
const texts::Texts& useWindowsLanguage();

} // namespace tarnwick
