// Fuzzes the number check with arbitrary entry texts and key codes, and
// checks what must hold for every one of them, not only that nothing crashes.
//
// The first byte chooses how the rest becomes an entry text: nine digits
// (bytes taken mod 10), one code unit a byte, or one code unit every two bytes.

#include "recording_window.h"
#include "sin_check.h"
#include "string_luhn.h"
#include "text_number.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace tarnwick;
using tarnwick::testing::RecordingWindow;
using tarnwick::testing::stringLuhnValid;

namespace {

// Aborts rather than returning, because libFuzzer takes the signal as a crash and keeps the input
// that led to it. Unlike assert, it still checks in a build with NDEBUG.
void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Input with no bytes at all gives an empty text, so the mode byte below is read only when it
// exists.
std::u16string entryFrom(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    if (size == 0)
        return text;
    const std::uint8_t mode = data[0] % 3;
    ++data;
    --size;
    if (mode == 0) {
        // This form has the right length for an entry whatever the input's size, with '0' standing
        // in for bytes that ran out: after the mode byte, 17 and 255 give 7550000000 cut at
        // kEntryLength.
        for (std::size_t i = 0; i < kEntryLength; ++i)
            text.push_back(static_cast<char16_t>(u'0' + (i < size ? data[i] % 10 : 0)));
    } else if (mode == 1) {
        for (std::size_t i = 0; i < size; ++i)
            text.push_back(static_cast<char16_t>(data[i]));
    } else {
        // The low byte comes first, so 0x31 0x06 becomes the unit 0x0631. An odd byte at the end
        // is dropped.
        for (std::size_t i = 0; i + 1 < size; i += 2)
            text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    }
    return text;
}

bool isAsciiDigits(std::u16string_view text) {
    for (char16_t unit : text)
        if (unit < u'0' || unit > u'9')
            return false;
    return !text.empty();
}

void checkCommand(const std::u16string& entry) {
    RecordingWindow window(entry);
    RunCheck(window);
    const auto& calls = window.calls;
    const bool accepted = entry.size() == kEntryLength && isNumeric(entry);

    // An accepted entry gives read, read, flag, read, read, result. A rejected one has a warning
    // and an emptied entry in place of the flag, hence one call more.
    require(calls.size() == (accepted ? 6u : 7u), "call count");
    require(calls[0] == u"read" && calls[1] == u"read", "two reads first");
    if (accepted) {
        require(calls[2] == u"flag", "flag set for an accepted entry");
    } else {
        require(calls[2] == u"warn:" + std::u16string(texts::kEnglish.warning),
                "warning when rejected");
        require(calls[3] == u"set entry:", "entry emptied after the warning");
    }
    // Counting back from the end cannot wrap below zero, as the call count was required above.
    require(calls[calls.size() - 3] == u"read" && calls[calls.size() - 2] == u"read",
            "two reads before the result");

    std::size_t results = 0;
    for (const auto& call : calls)
        results += call.starts_with(u"result:");
    require(results == 1 && calls.back().starts_with(u"result:"), "result written once, last");

    const std::u16string stem = std::u16string(texts::kEnglish.resultPrefix) + window.lastRead;
    require(window.resultLine == stem + std::u16string(texts::kEnglish.validSuffix) ||
                window.resultLine == stem + std::u16string(texts::kEnglish.invalidSuffix),
            "result is prefix, last read, suffix");
    // The two spaces are right: the last read came after the entry was emptied, so nothing stands
    // between them.
    if (!accepted)
        require(window.resultLine == u"The SIN  is INVALID!", "rejected entry reads as empty");

    // Narrower than `accepted`: the reference takes ASCII digits only, while isNumeric also lets
    // through blanks around a number.
    if (entry.size() == kEntryLength && isAsciiDigits(entry)) {
        const bool valid = window.resultLine.ends_with(texts::kEnglish.validSuffix);
        require(valid == stringLuhnValid<char16_t>(entry), "verdict matches string Luhn");
    }
}

void checkTextNumber(const std::u16string& text) {
    const double value = leadingValue(text);
    require(!std::isnan(value), "conversion never gives NaN");
    const int sum = SinSum(value);
    // Eight digits of at most 9 each, doubled and folded or not, and a top
    // digit that keeps all above the eighth place: at most 21 below 2^31.
    require(sum >= 0 && sum <= 8 * 9 + 21, "sum within what the digit split can give");

    if (isNumeric(text)) {
        require(isNumeric(u" " + text + u"\t"), "blanks around a number keep it one");
        require(leadingValue(text + u" x") == value, "only the leading number counts");
    }
    // Fifteen digits stay below 2^53, so each step of the sum is exact in a double and == is a
    // fair comparison.
    if (isAsciiDigits(text) && text.size() <= 15) {
        double exact = 0;
        for (char16_t unit : text)
            exact = exact * 10 + (unit - u'0');
        require(isNumeric(text) && value == exact, "digits convert exactly");
    }
}

void checkFilter(const std::u16string& text) {
    for (char16_t unit : text) {
        // Units from 0x8000 up turn negative here, so the filter meets negative key codes too.
        const auto code = static_cast<std::int16_t>(unit);
        std::int16_t filtered = code;
        FilterKey(filtered);
        const bool passes = code == 8 || code == 13 || (code >= 48 && code <= 57);
        require(filtered == (passes ? code : 0), "filter keeps or zeroes by the rule");
    }
}

} // namespace

// One entry goes through all three checks; each is independent of the others' results.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string entry = entryFrom(data, size);
    checkCommand(entry);
    checkTextNumber(entry);
    checkFilter(entry);
    return 0;
}
