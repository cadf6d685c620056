#include "typed_character.h"

#include "typed_input.h"

#include <QKeyEvent>

namespace tarnwick {

std::optional<std::int16_t> typedCharacterCode(const QKeyEvent& event) {
    const int key = event.key();
    switch (key) {
    case Qt::Key_Backspace:
        return kBackspaceCode;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kCarriageReturnCode;
    case Qt::Key_Escape:
        return kEscapeCode;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: // the X server gives it the text "\x7f"
    case Qt::Key_Insert:
        return std::nullopt;
    default:
        break;
    }
    // Ctrl+letter types a control character, 1 to 26. The X server delivers
    // it as that character, synthetic events as the letter: both count.
    if (event.modifiers().testFlag(Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return controlLetterCode(static_cast<char16_t>(u'A' + (key - Qt::Key_A)));

    const QString text = event.text();
    if (text.isEmpty())
        return std::nullopt;
    return keyCodeOf(text.front().unicode());
}

} // namespace tarnwick
