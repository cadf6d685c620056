// Form1 in a web page: the Check command and the entry filter, run in
// WebAssembly, reach the page's elements through the functions the page's
// script hands the module (module "form1"). Texts cross as UTF-16 code units
// in the module's memory.
#include "form1_design.h"
#include "language_choice.h"
#include "sin_check.h"
#include "typed_input.h"
#include "whole_characters.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#define TARNWICK_IMPORT(name) __attribute__((import_module("form1"), import_name(#name)))
#define TARNWICK_EXPORT(name) extern "C" __attribute__((export_name(#name)))

extern "C" {
TARNWICK_IMPORT(entryLength) std::size_t pageEntryLength();
TARNWICK_IMPORT(readEntryText) void pageReadEntryText(char16_t* units);
TARNWICK_IMPORT(setEntryText) void pageSetEntryText(const char16_t* units, std::size_t length);
// Opens the modal warning; the command waits in it until the person dismisses
// it (the module is built so that the page can suspend and resume it there).
TARNWICK_IMPORT(showWarning) void pageShowWarning(const char16_t* units, std::size_t length);
TARNWICK_IMPORT(setCheckButtonFlag) void pageSetCheckButtonFlag(int value);
TARNWICK_IMPORT(setResultLine) void pageSetResultLine(const char16_t* units, std::size_t length);
// How wide a text is in the font of the control the list of controls has at
// `row`, in CSS pixels of the page's own size (at the design's 96 dots per inch).
TARNWICK_IMPORT(textWidth)
int pageTextWidth(std::size_t row, const char16_t* units, std::size_t length);
}

namespace tarnwick {
namespace {

class PageCheckWindow : public CheckWindow {
public:
    EntryText ReadEntryText() override {
        EntryText text(pageEntryLength(), u'\0');
        pageReadEntryText(text.data());
        return text;
    }
    void SetEntryText(std::u16string_view text) override {
        pageSetEntryText(text.data(), text.size());
    }
    void ShowWarning(std::u16string_view text) override {
        pageShowWarning(text.data(), text.size());
    }
    void SetCheckButtonFlag() override { pageSetCheckButtonFlag(form1::kCheckButtonFlagSet); }
    void SetResultLine(std::u16string_view text) override {
        pageSetResultLine(text.data(), text.size());
    }
};

// Where the page puts a text for the module to work on: a pasted entry is cut
// to the box's limit before it gets here, but an edit may hold a little more.
constexpr std::size_t kTextCapacity = 64;
char16_t textBuffer[kTextCapacity];
std::size_t keptCaret = 0;

// Where the Check command's stack is kept while it waits in the warning: a
// header of two addresses (the next free byte and the end), then the frames.
constexpr std::size_t kSuspensionSize = 4096;
alignas(8) unsigned char suspensionArea[kSuspensionSize];

const texts::Texts* language = &texts::kEnglish;

} // namespace
} // namespace tarnwick

TARNWICK_EXPORT(command1Click) void command1Click() {
    tarnwick::PageCheckWindow window;
    tarnwick::RunCheck(window, *tarnwick::language);
}

// The page's language, from the browser's list of languages: the first
// `length` units of the text buffer, one language a line. Returns its place
// in the table of texts, which the page's texts follow.
TARNWICK_EXPORT(chooseLanguage) std::size_t chooseLanguage(std::size_t length) {
    const std::u16string_view list(tarnwick::textBuffer, std::min(length, tarnwick::kTextCapacity));
    std::u16string_view entries[tarnwick::kTextCapacity];
    std::size_t count = 0;
    for (std::size_t at = 0; at <= list.size() && count < tarnwick::kTextCapacity;) {
        const std::size_t end = std::min(list.find(u'\n', at), list.size());
        entries[count++] = list.substr(at, end - at);
        at = end + 1;
    }
    const tarnwick::texts::Texts& chosen =
        tarnwick::languageFor(std::span<const std::u16string_view>(entries, count));
    tarnwick::language = &chosen;
    return static_cast<std::size_t>(&chosen - tarnwick::texts::kLanguages.data());
}

// How much wider than the design the form is, in CSS pixels, measured by the
// page in its fonts: as much as the page's language needs beside English, as
// on the desktop, and then as much as the person's settings (a larger face,
// wider spacing) need for every text to fit.
TARNWICK_EXPORT(extraWidth) int extraWidth() {
    constexpr int kCssDpi = 96;
    const auto measure = [](const tarnwick::form1::Row& row, std::u16string_view text) {
        return pageTextWidth(tarnwick::form1::indexOf(row), text.data(), text.size());
    };
    return std::max(tarnwick::form1::extraWidth(*tarnwick::language, kCssDpi, measure),
                    tarnwick::form1::widthForTexts(*tarnwick::language, kCssDpi, measure));
}

// The key code as the entry filter leaves it: 0 when the box takes nothing.
TARNWICK_EXPORT(text1KeyPress) int text1KeyPress(int keyCode) {
    auto code = static_cast<std::int16_t>(keyCode);
    tarnwick::FilterKey(code);
    return code;
}

// The codes the page's keys type besides the characters they give as text:
// Backspace, Enter, Escape, and Ctrl with a letter (0 for any other unit).
TARNWICK_EXPORT(backspaceCode) int backspaceCode() {
    return tarnwick::kBackspaceCode;
}
TARNWICK_EXPORT(carriageReturnCode) int carriageReturnCode() {
    return tarnwick::kCarriageReturnCode;
}
TARNWICK_EXPORT(escapeCode) int escapeCode() {
    return tarnwick::kEscapeCode;
}
TARNWICK_EXPORT(controlLetterCode) int controlLetterCode(int letter) {
    return tarnwick::controlLetterCode(static_cast<char16_t>(letter));
}

// What the box takes of a text typed at once, the first `length` units of the
// text buffer: filtered in place; returns the length kept.
TARNWICK_EXPORT(filterTypedText) std::size_t filterTypedText(std::size_t length) {
    const tarnwick::EntryText kept = tarnwick::filterTypedText(
        std::u16string_view(tarnwick::textBuffer, std::min(length, tarnwick::kTextCapacity)));
    kept.copy(tarnwick::textBuffer, kept.size());
    return kept.size();
}

TARNWICK_EXPORT(textBuffer) char16_t* textBuffer() {
    return tarnwick::textBuffer;
}
TARNWICK_EXPORT(textCapacity) std::size_t textCapacity() {
    return tarnwick::kTextCapacity;
}

// Drops unpaired surrogates from the first `length` units of the text buffer,
// in place; returns the new length. keptCaret then gives the caret's place.
TARNWICK_EXPORT(keepWholeCharacters)
std::size_t keepWholeCharacters(std::size_t length, std::size_t caret) {
    std::u16string text(tarnwick::textBuffer, std::min(length, tarnwick::kTextCapacity));
    tarnwick::form1::dropUnpairedSurrogates(text, caret);
    text.copy(tarnwick::textBuffer, text.size());
    tarnwick::keptCaret = caret;
    return text.size();
}
TARNWICK_EXPORT(keptCaret) std::size_t keptCaret() {
    return tarnwick::keptCaret;
}

// The area, emptied for a stack to unwind into: the page passes it to
// asyncify_start_unwind, and the same area later to asyncify_start_rewind.
TARNWICK_EXPORT(startSuspension) unsigned char* startSuspension() {
    unsigned char* const area = tarnwick::suspensionArea;
    const auto at = [area](std::size_t offset) {
        return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(area + offset));
    };
    const std::int32_t header[2] = {at(sizeof(header)), at(tarnwick::kSuspensionSize)};
    std::copy_n(reinterpret_cast<const unsigned char*>(header), sizeof(header), area);
    return area;
}
