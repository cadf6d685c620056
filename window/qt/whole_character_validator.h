// Keeps the entry box from holding half a character.
#pragma once

#include <QValidator>

namespace tarnwick {

// The box's length limit counts UTF-16 units, so a paste cut at the limit
// can end in the first half of a surrogate pair. This drops every unpaired
// surrogate: the cut then falls before the character that did not fit.
class WholeCharacterValidator : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;
};

} // namespace tarnwick
