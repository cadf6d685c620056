#include "whole_character_validator.h"

namespace tarnwick {

QValidator::State WholeCharacterValidator::validate(QString& input, int& pos) const {
    qsizetype i = 0;
    while (i < input.size()) {
        const QChar unit = input.at(i);
        if (unit.isHighSurrogate() && i + 1 < input.size() && input.at(i + 1).isLowSurrogate()) {
            i += 2;
        } else if (unit.isSurrogate()) {
            input.remove(i, 1);
            if (pos > i)
                --pos;
        } else {
            ++i;
        }
    }
    return Acceptable;
}

} // namespace tarnwick
