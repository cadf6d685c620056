// The window's language on Linux: the first of the person's message
// languages (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG) that the program has.
#pragma once

#include "texts.h"

#include <QStringList>

namespace tarnwick {

// The language for a list of languages as Qt gives it (QLocale::uiLanguages).
const texts::Texts& languageOfList(const QStringList& preferences);

// Chooses the language from the desktop's settings and makes it the whole
// application's: Qt's own texts (the entry's context menu, say) from Qt's
// translations, and the locale that screen readers are told the texts are
// in. Call once, before the window is made.
const texts::Texts& useDesktopLanguage();

} // namespace tarnwick
