/*
 * Puts a procedure in front of an EDIT control that runs typed characters through FilterKey before
 * the control sees them, and mends the text after a change. filterEntryBox is called once, when
 * the box exists; keepWholeCharacters follows each change. They share no state but the box itself.
 */
#include "entry_box.h"

#include "sin_check.h"
#include "text.h"
#include "typed_key.h"
#include "whole_characters.h"

#include <commctrl.h>

namespace tarnwick {
namespace {

constexpr UINT_PTR kFilterSubclassId = 1;

bool keyDown(int virtualKey) {
    return GetKeyState(virtualKey) < 0;
}

LRESULT CALLBACK entryBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR) {
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(box, &entryBoxProc, kFilterSubclassId);
        return DefSubclassProc(box, message, wParam, lParam);
    }
    const std::optional<std::int16_t> typed =
        typedCharacterCode({message, wParam, keyDown(VK_CONTROL), keyDown(VK_MENU)});
    if (!typed)
        return DefSubclassProc(box, message, wParam, lParam);
    std::int16_t keyCode = *typed;
    FilterKey(keyCode);
    // A code of 0 means the filter refused the key, so the control never hears of it.
    if (keyCode == 0)
        return 0;
    // The cast through 16 unsigned bits stops a code from 0x8000 up, negative as int16_t, from
    // being sign-extended.
    if (message == WM_CHAR)
        wParam = static_cast<WPARAM>(static_cast<std::uint16_t>(keyCode));
    return DefSubclassProc(box, message, wParam, lParam);
}

} // namespace

bool filterEntryBox(HWND box) {
    return SetWindowSubclass(box, &entryBoxProc, kFilterSubclassId, 0);
}

void keepWholeCharacters(HWND box) {
    std::wstring text = textOf(box);
    DWORD caretUnit = 0;
    SendMessageW(box, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caretUnit));
    std::size_t caret = caretUnit;
    // Also ends the recursion: setting the text can raise EN_CHANGE again, and that second pass
    // finds nothing to drop.
    if (!form1::dropUnpairedSurrogates(text, caret))
        return;
    SetWindowTextW(box, text.c_str());
    // Setting the text sends the caret to the start, so it is put back.
    SendMessageW(box, EM_SETSEL, caret, static_cast<LPARAM>(caret));
}

} // namespace tarnwick
