// The program's one window: the entry box, the Check and Clear buttons and
// the result line.
#pragma once

#include "form1_design.h"
#include "texts.h"

#include <QWidget>

#include <array>

class QInputMethodEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarnwick {

class ResultLine;

class Form1 : public QWidget {
    Q_OBJECT

public:
    // The window in one of the program's languages; English unless told.
    explicit Form1(const texts::Texts& language = texts::kEnglish, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class BoundCheckWindow;

    void formLoad();
    void layOut();
    void applyColours();
    bool text1KeyPress(const QKeyEvent& event);            // true when the key is swallowed
    bool text1InputMethod(const QInputMethodEvent& event); // true when replaced
    void command1Click();
    void command2Click();

    QWidget* control(const form1::Row& row) const { return controls_[form1::indexOf(row)]; }

    // Every control, made from its row, in the list's order; the ones the
    // window's handlers use by their names too.
    std::array<QWidget*, form1::kControlRows.size()> controls_{};
    QLineEdit* Text1;
    ResultLine* Label1;
    QPushButton* Command1;
    QPushButton* Command2;
    const texts::Texts& language_;
    bool loaded_ = false;
    bool iconGiven_ = false;
    int layoutDpi_ = 0;
};

} // namespace tarnwick
