// The result line, Label1: a label that also tells screen readers about each
// new verdict sentence.
#pragma once

#include <QLabel>

namespace tarnwick {

class ResultLine : public QLabel {
    Q_OBJECT

public:
    explicit ResultLine(QWidget* parent = nullptr);

    // Shows the sentence, sized to it, and announces it when there is one.
    void setSentence(const QString& sentence);
};

} // namespace tarnwick
