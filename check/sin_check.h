// The number check: decides whether an entered Social Insurance Number passes
// the check-digit test, and which typed characters the entry box keeps.
// Nothing here knows of any window toolkit; the window reaches it through
// CheckWindow.
#pragma once

#include "texts.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick {

// Entry text: UTF-16 code units, as the entry box holds them.
using EntryText = std::u16string;

// A SIN has nine digits; the entry box holds no more than this many code units.
inline constexpr std::size_t kEntryLength = 9;

// What the Check command needs of the window.
class CheckWindow {
public:
    virtual ~CheckWindow() = default;

    // The entry's text as it is now: a copy of its own, so that reads can be
    // held side by side.
    virtual EntryText ReadEntryText() = 0;
    virtual void SetEntryText(std::u16string_view text) = 0;
    // Modal: returns once the person has dismissed the warning.
    virtual void ShowWarning(std::u16string_view text) = 0;
    virtual void SetCheckButtonFlag() = 0;
    virtual void SetResultLine(std::u16string_view text) = 0;
};

enum class Verdict { Valid, Invalid };

// The Check command: warns about and empties an entry that is not nine
// code units reading as a number, then writes the verdict sentence, in the
// window's language.
void RunCheck(CheckWindow& window, const texts::Texts& language = texts::kEnglish);

// The verdict sentence on an entry: the result prefix, the entry as it is,
// and the verdict's suffix.
std::u16string VerdictSentence(std::u16string_view entry, Verdict verdict,
                               const texts::Texts& language = texts::kEnglish);

// The Luhn sum of a nine-digit number. The digit split is defined for whole
// numbers from 0 to 2^31 - 1; any other value (negative, fractional, larger,
// infinite or NaN, all of which only a pasted text can produce) has no digits
// and sums to 0, which SinVerdict judges invalid.
int SinSum(double number);

// Valid when the sum is a non-zero multiple of 10.
Verdict SinVerdict(int sinSum);

// Typed characters that the entry filter keeps besides the digits.
inline constexpr std::int16_t kBackspaceCode = 8;
inline constexpr std::int16_t kCarriageReturnCode = 13;

// Entry filter for one typed character: keeps digits, backspace and carriage
// return, and turns every other code into 0 (no character).
void FilterKey(std::int16_t& keyCode);

} // namespace tarnwick
