// Which of the program's languages a person asks for, from their own list of
// preferred languages (the desktop's, Windows', or the browser's), most
// preferred first. Chosen once, at start.
#pragma once

#include "texts.h"

#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

namespace tarnwick {

// The language one entry of the list names, whatever its region or its
// form: "fr", "fr-CA", "fr_BE.UTF-8" and "FR" are French. C and POSIX name
// the program's own texts, English. Nothing for a language it lacks.
constexpr std::optional<std::size_t> languageOfEntry(std::u16string_view entry) {
    std::size_t end = 0;
    while (end < entry.size() && entry[end] != u'-' && entry[end] != u'_' && entry[end] != u'.' &&
           entry[end] != u'@')
        ++end;
    const std::u16string_view primary = entry.substr(0, end);
    const auto lower = [](char16_t unit) {
        return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
    };
    const auto names = [&](std::string_view code) {
        if (code.size() != primary.size())
            return false;
        for (std::size_t at = 0; at < code.size(); ++at)
            if (lower(primary[at]) != static_cast<char16_t>(code[at]))
                return false;
        return true;
    };
    if (primary == u"C" || primary == u"POSIX")
        return 0;
    for (std::size_t language = 0; language < texts::kLanguages.size(); ++language)
        if (names(texts::kLanguages[language].language))
            return language;
    return std::nullopt;
}

// The first entry in a language the program has decides: its place in the
// list, or none. Takes any range of texts that convert to UTF-16 views.
template <typename Preferences>
std::optional<std::size_t> decidingEntry(const Preferences& preferences) {
    std::size_t at = 0;
    for (const auto& entry : preferences) {
        if (languageOfEntry(entry))
            return at;
        ++at;
    }
    return std::nullopt;
}

// The language the deciding entry names; a list with none gives English.
template <typename Preferences> const texts::Texts& languageFor(const Preferences& preferences) {
    const std::optional<std::size_t> deciding = decidingEntry(preferences);
    if (!deciding)
        return texts::kEnglish;
    auto entry = std::begin(preferences);
    std::advance(entry, static_cast<std::ptrdiff_t>(*deciding));
    return texts::kLanguages[*languageOfEntry(*entry)];
}

} // namespace tarnwick
