/*
 * Repairs the edited text and its caret in place rather than refusing the edit.
 */
#include "whole_character_validator.h"

#include "whole_characters.h"

namespace tarnwick {

QValidator::State WholeCharacterValidator::validate(QString& input, int& pos) const {
    std::u16string units = input.toStdU16String();
    std::size_t caret = static_cast<std::size_t>(pos);
    if (form1::dropUnpairedSurrogates(units, caret)) {
        input = QString::fromStdU16String(units);
        pos = static_cast<int>(caret);
    }
    // Returning Invalid would make the line edit undo the whole change.
    return Acceptable;
}

} // namespace tarnwick
