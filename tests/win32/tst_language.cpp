// The Windows edition's language: from lists of UI languages as Windows gives
// them, and from this user's own list, which Wine takes from LANG.
//   tst_language EXPECTED_CODE
#include "windows_language.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

struct Row {
    const char* name;
    std::wstring_view names; // each ended by a null, the list by another
    std::string_view language;
};

using namespace std::string_view_literals;

constexpr Row kRows[] = {
    {"none", L"\0"sv, "en"},
    {"French, Canada", L"fr-CA\0\0"sv, "fr"},
    {"French, France, then English", L"fr-FR\0en-US\0\0"sv, "fr"},
    {"English before French", L"en-CA\0fr-CA\0\0"sv, "en"},
    {"an unknown language before French", L"de-DE\0fr-BE\0\0"sv, "fr"},
    {"unknown languages only", L"de-DE\0ja-JP\0\0"sv, "en"},
    {"a list without its last null", L"de-DE\0fr"sv, "fr"},
};

} // namespace

int wmain(int argc, wchar_t* argv[]) {
    int failures = 0;
    const auto expect = [&](const char* what, std::string_view got, std::string_view wanted) {
        const bool same = got == wanted;
        std::printf("%s %s: %.*s, expected %.*s\n", same ? "ok  " : "FAIL", what,
                    static_cast<int>(got.size()), got.data(), static_cast<int>(wanted.size()),
                    wanted.data());
        failures += same ? 0 : 1;
    };
    for (const Row& row : kRows)
        expect(row.name, tarnwick::languageOfUiLanguages(row.names).language, row.language);
    if (argc > 1) {
        const std::wstring wanted(argv[1]);
        expect("this user's languages", tarnwick::useWindowsLanguage().language,
               std::string(wanted.begin(), wanted.end()));
    }
    return failures == 0 ? 0 : 1;
}
