// Text between the shared design's UTF-16, the build's UTF-8 settings and the
// controls' wide strings.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace tarnwick {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

inline std::wstring wide(std::u16string_view text) {
    return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}

std::wstring wideFromUtf8(const char* text);

// A control's whole text.
std::wstring textOf(HWND control);

} // namespace tarnwick
