/*
 * Picks the program's texts from the desktop's language preferences and sets Qt up to match. One
 * preference list goes through languageOfList for the texts and through decidingEntry for the
 * locale, which becomes Qt's default and then selects Qt's own translation. The application object
 * has to exist first, since the translator is parented to it and installed on it.
 */
#include "desktop_language.h"

#include "language_choice.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <string_view>
#include <vector>

namespace tarnwick {
namespace {

std::u16string_view unitsOf(const QString& text) {
    // Borrows the string's own UTF-16 units, so the view holds only while that string lives
    // unchanged.
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

std::vector<std::u16string_view> entriesOf(const QStringList& preferences) {
    std::vector<std::u16string_view> entries;
    entries.reserve(static_cast<std::size_t>(preferences.size()));
    for (const QString& entry : preferences)
        entries.push_back(unitsOf(entry));
    return entries;
}

} // namespace

const texts::Texts& languageOfList(const QStringList& preferences) {
    return languageFor(entriesOf(preferences));
}

const texts::Texts& useDesktopLanguage() {
    const QStringList preferences = QLocale::system().uiLanguages();
    const texts::Texts& language = languageOfList(preferences);
    // The locale of the entry that chose the language, its region kept, for
    // the accessibility layer; the program's own texts for C and POSIX.
    QLocale locale(QLocale::English, QLocale::Canada);
    if (const std::optional<std::size_t> deciding = decidingEntry(entriesOf(preferences))) {
        // The index fits because entriesOf keeps one entry per preference, in the same order. A
        // name Qt doesn't know becomes the C locale, which leaves Canadian English in place.
        const QLocale named(preferences[static_cast<qsizetype>(*deciding)]);
        if (named.language() != QLocale::C)
            locale = named;
    }
    QLocale::setDefault(locale);

    // Compared by address, so this relies on languageOfList returning the shared object, not a
    // copy. Qt's built-in texts are English already and need no translator.
    if (&language != &texts::kEnglish) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(translator);
    }
    return language;
}

} // namespace tarnwick
