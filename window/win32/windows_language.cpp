#include "windows_language.h"

#include "language_choice.h"

#include <windows.h>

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

} // namespace

const texts::Texts& useWindowsLanguage() {
    // A list of names, each ended by a null, and the list by another.
    const std::wstring names = preferredLanguages();
    std::vector<std::u16string_view> entries;
    std::wstring chosen;
    for (std::size_t at = 0; at < names.size() && names[at] != L'\0';) {
        const std::size_t end = names.find(L'\0', at);
        entries.emplace_back(reinterpret_cast<const char16_t*>(names.data() + at), end - at);
        at = end + 1;
    }
    const texts::Texts& language = languageFor(entries);
    for (const std::u16string_view entry : entries)
        if (languageOfEntry(entry) ==
            static_cast<std::size_t>(&language - texts::kLanguages.data())) {
            chosen.assign(entry.begin(), entry.end());
            break;
        }
    if (chosen.empty() || chosen == L"C" || chosen == L"POSIX")
        chosen.assign(language.language.begin(), language.language.end());
    chosen.push_back(L'\0'); // the list's end
    SetThreadPreferredUILanguages(MUI_LANGUAGE_NAME, chosen.c_str(), nullptr);
    return language;
}

} // namespace tarnwick
