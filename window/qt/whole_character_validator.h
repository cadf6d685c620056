// Keeps the entry box from holding half a character.
#pragma once

#include <QValidator>

namespace tarnwick {

// Applies form1::dropUnpairedSurrogates to every change of the box.
class WholeCharacterValidator : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;
};

} // namespace tarnwick
