#include "sin_check.h"

#include "text_number.h"

#include <array>
#include <cmath>
#include <limits>

namespace tarnwick {
namespace {

// The digit split is exact for every whole number a signed 32-bit value holds.
bool withinDigitSplitRange(double number) {
    return number >= 0.0 && number <= std::numeric_limits<std::int32_t>::max() &&
           number == std::floor(number);
}

// A doubled digit counts as the sum of its decimal digits.
int foldDouble(int digit) {
    const int doubled = 2 * digit;
    return doubled >= 10 ? doubled % 10 + doubled / 10 : doubled;
}

} // namespace

int SinSum(double number) {
    if (!withinDigitSplitRange(number))
        return 0;

    // digits[0] is the units digit. Each digit is what remains once the lower
    // digits are taken off, divided down, mod 10; the top one keeps all that
    // is left. On whole numbers this is exact, so dividing the remainder by
    // ten at each step gives the same digits as subtracting them one by one.
    std::array<int, 9> digits{};
    auto rest = static_cast<std::uint32_t>(number);
    for (std::size_t k = 0; k + 1 < digits.size(); ++k) {
        digits[k] = static_cast<int>(rest % 10);
        rest /= 10;
    }
    digits.back() = static_cast<int>(rest);

    int sum = 0;
    for (std::size_t k = 0; k < digits.size(); ++k)
        sum += k % 2 == 1 ? foldDouble(digits[k]) : digits[k];
    return sum;
}

Verdict SinVerdict(int sinSum) {
    if (sinSum == 0)
        return Verdict::Invalid;
    return sinSum % 10 == 0 ? Verdict::Valid : Verdict::Invalid;
}

void RunCheck(CheckWindow& window, const texts::Texts& language) {
    // Two separate reads, and both tests always run.
    const bool hasEntryLength = window.ReadEntryText().size() == kEntryLength;
    const bool readsAsNumber = isNumeric(window.ReadEntryText());
    if (hasEntryLength && readsAsNumber) {
        window.SetCheckButtonFlag();
    } else {
        window.ShowWarning(language.warning);
        window.SetEntryText(u"");
    }

    const Verdict verdict = SinVerdict(SinSum(leadingValue(window.ReadEntryText())));

    window.SetResultLine(VerdictSentence(window.ReadEntryText(), verdict, language));
}

std::u16string VerdictSentence(std::u16string_view entry, Verdict verdict,
                               const texts::Texts& language) {
    const std::u16string_view suffix =
        verdict == Verdict::Valid ? language.validSuffix : language.invalidSuffix;
    std::u16string sentence;
    sentence.reserve(language.resultPrefix.size() + entry.size() + suffix.size());
    sentence.append(language.resultPrefix).append(entry).append(suffix);
    return sentence;
}

void FilterKey(std::int16_t& keyCode) {
    constexpr std::int16_t kDigitZero = 48;
    constexpr std::int16_t kDigitNine = 57;
    const bool passes =
        (keyCode >= kDigitZero || keyCode == kBackspaceCode || keyCode == kCarriageReturnCode) &&
        keyCode <= kDigitNine;
    if (!passes)
        keyCode = 0;
}

} // namespace tarnwick
