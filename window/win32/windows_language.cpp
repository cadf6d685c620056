#include "windows_language.h"

#include "language_choice.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {
namespace {

// The user's preferred UI languages, most preferred first, as BCP 47 names
// ("fr-CA"); none where the system cannot say.
std::wstring preferredLanguages() {
    ULONG count = 0;
    ULONG size = 0;
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0)
        return {};
    std::wstring names(size, L'\0');
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size))
        return {};
    names.resize(size);
    return names;
}

std::vector<std::u16string_view> entriesOf(std::wstring_view names) {
    std::vector<std::u16string_view> entries;
    for (std::size_t at = 0; at < names.size() && names[at] != L'\0';) {
        const std::size_t end = std::min(names.find(L'\0', at), names.size());
        entries.emplace_back(reinterpret_cast<const char16_t*>(names.data() + at), end - at);
        at = end + 1;
    }
    return entries;
}

} // namespace

const texts::Texts& languageOfUiLanguages(std::wstring_view names) {
    return languageFor(entriesOf(names));
}

const texts::Texts& useWindowsLanguage() {
    const std::wstring names = preferredLanguages();
    const std::vector<std::u16string_view> entries = entriesOf(names);
    const texts::Texts& language = languageFor(entries);
    // The thread's UI language: the entry that chose the language, its
    // region kept, or the language itself.
    std::wstring chosen;
    if (const std::optional<std::size_t> deciding = decidingEntry(entries))
        chosen.assign(entries[*deciding].begin(), entries[*deciding].end());
    if (chosen.empty() || chosen == L"C" || chosen == L"POSIX")
        chosen.assign(language.language.begin(), language.language.end());
    chosen.push_back(L'\0'); // the list's end
    SetThreadPreferredUILanguages(MUI_LANGUAGE_NAME, chosen.c_str(), nullptr);
    return language;
}

} // namespace tarnwick
