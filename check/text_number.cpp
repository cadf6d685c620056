#include "text_number.h"

#include <fast_float/fast_float.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarnwick {
namespace {

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}
bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool isSign(char16_t c) {
    return c == u'+' || c == u'-';
}

// Where the leading number of a text lies: begin == end when the text starts
// with no number.
struct LeadingNumber {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool plainDigits = false; // no sign, point or exponent
};

LeadingNumber scanLeadingNumber(std::u16string_view text) {
    LeadingNumber found;
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    const std::size_t begin = i;
    if (i < text.size() && isSign(text[i]))
        ++i;

    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++digits;
        ++i;
    }
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++digits;
            ++i;
        }
    }
    if (digits == 0)
        return found;

    std::size_t end = i;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && isSign(text[j]))
            ++j;
        const std::size_t exponentDigits = j;
        while (j < text.size() && isDigit(text[j]))
            ++j;
        if (j > exponentDigits)
            end = j;
    }
    found.begin = begin;
    found.end = end;
    found.plainDigits = end - begin == digits;
    return found;
}

} // namespace

bool isNumeric(std::u16string_view text) {
    const LeadingNumber number = scanLeadingNumber(text);
    if (number.begin == number.end)
        return false;
    for (std::size_t i = number.end; i < text.size(); ++i)
        if (!isBlank(text[i]))
            return false;
    return true;
}

double leadingValue(std::u16string_view text) {
    const LeadingNumber number = scanLeadingNumber(text);
    if (number.begin == number.end)
        return 0.0;

    // Up to 15 plain digits are exact in a double: the usual entry, done here.
    if (number.plainDigits && number.end - number.begin <= 15) {
        std::int64_t whole = 0;
        for (std::size_t i = number.begin; i < number.end; ++i)
            whole = whole * 10 + (text[i] - u'0');
        return static_cast<double>(whole);
    }

    // The scan admitted only ASCII, so narrowing is exact. fast_float rounds
    // correctly in every edition's runtime, reads no locale, and saturates to
    // +-infinity and +-0 by itself; it takes no '+'.
    std::string ascii;
    ascii.reserve(number.end - number.begin);
    for (std::size_t i = number.begin; i < number.end; ++i)
        if (text[i] != u'+')
            ascii.push_back(static_cast<char>(text[i]));

    double value = 0.0;
    fast_float::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    return value;
}

} // namespace tarnwick
