// Text-to-number services for the entry text.
//
// A text reads as a number when it is, in this order: any blanks (space or
// tab), an optional + or -, ASCII digits with at most one '.' among them (at
// least one digit in all), optionally an 'e' or 'E' with an optional sign and
// at least one digit, then any blanks. Nothing else counts: no group
// separators, currency signs, radix prefixes, "inf" or "nan", and no digits of
// other scripts.
//
// leadingValue converts the longest such number at the start of a text (after
// its leading blanks) to the nearest double: +-infinity where it overflows,
// +-0 where it underflows, and 0 where the text starts with no number at all.
#pragma once

#include <string_view>

namespace tarnwick {

bool isNumeric(std::u16string_view text);
double leadingValue(std::u16string_view text);

} // namespace tarnwick
