// A text as a JSON string, wherever the program writes JSON (the page
// maker's design module, the Windows tests' probe). Every UTF-16 unit outside
// printable ASCII is escaped, so that a JSON reader gives back the same units,
// lone surrogates included.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

inline std::string jsonString(std::u16string_view units) {
    constexpr std::string_view kHex = "0123456789abcdef";
    std::string json = "\"";
    for (const char16_t unit : units) {
        if (unit >= 0x20 && unit < 0x7f && unit != u'"' && unit != u'\\') {
            json.push_back(static_cast<char>(unit));
        } else {
            json += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                json.push_back(kHex[(unit >> shift) & 0xf]);
        }
    }
    return json + "\"";
}

} // namespace tarnwick
