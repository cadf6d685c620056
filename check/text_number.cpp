#include "text_number.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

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

// Where the leading number of a text lies, with what is needed to tell an
// overflow from an underflow when the value is out of a double's range.
struct LeadingNumber {
    std::size_t begin = 0;
    std::size_t end = 0; // begin == end: the text starts with no number
    bool negative = false;
    // Power of ten of the first non-zero mantissa digit; only meaningful when
    // there is one. Saturates, so that absurdly long texts cannot overflow it.
    std::int64_t magnitude = 0;
    bool plainDigits = false; // no sign, point or exponent
};

constexpr std::int64_t kMagnitudeLimit = std::int64_t{1} << 40;

std::int64_t saturatingStep(std::int64_t value, std::int64_t step) {
    return std::clamp(value + step, -kMagnitudeLimit, kMagnitudeLimit);
}

LeadingNumber scanLeadingNumber(std::u16string_view text) {
    LeadingNumber found;
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    const std::size_t begin = i;
    if (i < text.size() && isSign(text[i])) {
        found.negative = text[i] == u'-';
        ++i;
    }

    std::size_t digits = 0;
    bool seenNonZero = false;
    std::int64_t magnitude = 0;
    while (i < text.size() && isDigit(text[i])) {
        if (seenNonZero)
            magnitude = saturatingStep(magnitude, 1);
        else if (text[i] != u'0')
            seenNonZero = true;
        ++digits;
        ++i;
    }
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            if (!seenNonZero) {
                magnitude = saturatingStep(magnitude, -1);
                seenNonZero = text[i] != u'0';
            }
            ++digits;
            ++i;
        }
    }
    if (digits == 0)
        return found;

    std::size_t end = i;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && isSign(text[j])) {
            negativeExponent = text[j] == u'-';
            ++j;
        }
        std::int64_t exponent = 0;
        const std::size_t exponentDigits = j;
        while (j < text.size() && isDigit(text[j])) {
            exponent = std::min(exponent * 10 + (text[j] - u'0'), kMagnitudeLimit);
            ++j;
        }
        if (j > exponentDigits) {
            end = j;
            magnitude = saturatingStep(magnitude, negativeExponent ? -exponent : exponent);
        }
    }
    found.begin = begin;
    found.end = end;
    found.magnitude = magnitude;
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

    // The scan admitted only ASCII, so narrowing is exact. from_chars takes no
    // '+' and, unlike strtod, ignores the C locale's decimal point.
    std::string ascii;
    ascii.reserve(number.end - number.begin);
    for (std::size_t i = number.begin; i < number.end; ++i)
        if (text[i] != u'+')
            ascii.push_back(static_cast<char>(text[i]));

    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (ec == std::errc::result_out_of_range) {
        value = number.magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        if (number.negative)
            value = -value;
    }
    return value;
}

} // namespace tarnwick
