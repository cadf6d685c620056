// An independent reference for the check: Luhn over the characters of a
// text of ASCII digits, weights 1, 2, 1, 2, ... from the left, where a sum
// of zero counts as invalid.
#pragma once

#include <string_view>

namespace tarnwick::testing {

template <typename Char> bool stringLuhnValid(std::basic_string_view<Char> digits) {
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        int digit = static_cast<int>(digits[i] - Char('0'));
        if (i % 2 == 1) {
            digit *= 2;
            if (digit > 9)
                digit -= 9;
        }
        sum += digit;
    }
    return sum != 0 && sum % 10 == 0;
}

} // namespace tarnwick::testing
