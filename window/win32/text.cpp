/*
 * Measures each text first, then fills a wide string of that size.
 */
#include "text.h"

namespace tarnwick {

std::wstring wideFromUtf8(const char* text) {
    const int units = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    // The count includes the ending null: "abc" gives 4, of which 3 are kept.
    std::wstring converted(static_cast<std::size_t>(units > 0 ? units - 1 : 0), L'\0');
    if (units > 1)
        MultiByteToWideChar(CP_UTF8, 0, text, -1, converted.data(), units);
    return converted;
}

std::wstring textOf(HWND control) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)), L'\0');
    // The measured length can be too large; the copied count corrects it.
    if (!text.empty())
        text.resize(static_cast<std::size_t>(
            GetWindowTextW(control, text.data(), static_cast<int>(text.size()) + 1)));
    return text;
}

} // namespace tarnwick
