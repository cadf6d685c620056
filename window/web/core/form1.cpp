// Form1 in a web page: the Check command and the entry filter, run in
// WebAssembly, reach the page's elements through the functions the page's
// script hands the module (module "form1"). Texts cross as UTF-16 code units
// in the module's memory.
#include "form1_design.h"
#include "page_exports.h"
#include "sin_check.h"
#include "typed_input.h"
#include "whole_characters.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" {
TARNWICK_IMPORT(entryLength) std::size_t pageEntryLength();
TARNWICK_IMPORT(readEntryText) void pageReadEntryText(char16_t* units);
TARNWICK_IMPORT(setEntryText) void pageSetEntryText(const char16_t* units, std::size_t length);
// Opens the modal warning; the command waits in it until the person dismisses
// it (the module is built so that the page can suspend and resume it there).
TARNWICK_IMPORT(showWarning) void pageShowWarning(const char16_t* units, std::size_t length);
TARNWICK_IMPORT(setCheckButtonFlag) void pageSetCheckButtonFlag(int value);
TARNWICK_IMPORT(setResultLine) void pageSetResultLine(const char16_t* units, std::size_t length);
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

using page::kTextCapacity;
using page::textBuffer;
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

// The page's language, as the layout module chose it: its place in the table
// of texts.
TARNWICK_EXPORT(setLanguage) void setLanguage(std::size_t index) {
    if (index < tarnwick::texts::kLanguages.size())
        tarnwick::language = &tarnwick::texts::kLanguages[index];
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
