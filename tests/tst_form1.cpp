/*
 * Drives a live Form1 window through Qt Test: key, mouse, clipboard and input method events go in,
 * and the entry box, result line and warning box are read back. Qt Test pairs each function with
 * the _data function of the same name and runs it once per row, with init building a new form
 * before the row and cleanup destroying it after. Presses of Check go through clickCheck, which
 * also answers a warning box, so a test never hangs on one. The run needs a display that activates
 * windows, and Liberation Sans as the font the form's sized text resolves to.
 */
#include "form1.h"
#include "form1_design.h"
#include "typed_character.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

using tarnwick::Form1;
namespace form1 = tarnwick::form1;

namespace {

// Compared with the palette and with grabbed pixels, so both the setting and what is painted have
// to agree.
const QColor kFormBackground(217, 253, 208);
// The two blanks are deliberate: this is the usual sentence with nothing between "SIN " and " is",
// which matches an entry that has been emptied by the time it is written.
const QString kShortEntrySentence = QStringLiteral("The SIN  is INVALID!");
// The widest sentence a nine-digit entry can give in this font.
const QString kLongestSentence = QStringLiteral("The SIN 000000000 is INVALID!");

// A copy of what the warning box and the window behind it showed while the box was open. The
// values are copied out because the box is already closed when clickCheck returns.
struct OpenedWarning {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Kept apart from icon, because a QMessageBox given a custom pixmap still reports NoIcon.
    bool hasIconPixmap = false;
    QStringList buttons;
    bool buttonHasIcon = false;
    // This and the result line are read before the box is dismissed, so check() can tell what
    // changes before the warning from what changes after it.
    QString entryMeanwhile;
    QString resultLineMeanwhile;
    // True when a click aimed at Clear during the warning left the entry as it was.
    bool windowBlocked = false;
};

} // namespace

class TestForm1 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each row as well as each plain test, so no row may count on what an earlier one
    // left in the form.
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void window();
    void tabOrder();
    void characterCodes_data();
    void characterCodes();
    void typing_data();
    void typing();
    void inputMethodCommit_data();
    void inputMethodCommit();
    void paste_data();
    void paste();
    void hostilePaste_data();
    void hostilePaste();
    void enterAndEscapeRunNothing();
    void check_data();
    void check();
    void checkButtonFlag();
    void clear();
    void resultLineSizesToItsSentence_data();
    void resultLineSizesToItsSentence();
    void accessibility();
    void noStaleVerdict();

private:
    // A control by name. A name that matches none fails the test and hands
    // back a stand-in, so that the rest of the function runs harmlessly.
    template <typename T> T* control(const char* name) {
        // The type is part of the search: a control with the right name but another class is also
        // reported as missing.
        if (auto* found = form->findChild<T*>(QLatin1String(name)))
            return found;
        // qFail records the failure without leaving the function. QVERIFY would not fit here,
        // since on failure it does a bare return and this function must return a pointer.
        QTest::qFail(qPrintable(u"no control named "_s + QLatin1String(name)), __FILE__, __LINE__);
        // The parent owns the widget, so callers must not delete it. It lives until the test
        // object is destroyed.
        auto* standIn = new T(&standIns);
        return standIn;
    }
    QLineEdit* entry() { return control<QLineEdit>("Text1"); }
    QLabel* resultLine() { return control<QLabel>("Label1"); }
    // Clicks Check; a warning box that opens is read and dismissed.
    std::optional<OpenedWarning> clickCheck();

    // Null between cleanup and the next init, so the helpers above may be called only while a test
    // is running.
    std::unique_ptr<Form1> form;
    // A widget as a member needs the application object to exist before the test object does;
    // QTEST_MAIN creates them in that order.
    QWidget standIns;
};

void TestForm1::init() {
    form = std::make_unique<Form1>();
    form->show();
    // If a check in init fails, Qt Test skips the test body, so tests may take a visible, active
    // window for granted.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Keyboard focus belongs to the active window. Without this step QApplication::focusWidget(),
    // on which the tab order and focus checks rely, could be null.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // The clipboard outlives the form, so text set by one row would otherwise still be there in
    // the next.
    QApplication::clipboard()->clear();
}

void TestForm1::cleanup() {
    // Destroys the window now and not at the next init, so two forms never exist side by side.
    form.reset();
}

// Returns nothing when no box opened. It relies on the click not returning while a box is up: the
// box's own event loop keeps the timer firing, and the timer's handler fills in the result before
// the click comes back.
std::optional<OpenedWarning> TestForm1::clickCheck() {
    std::optional<OpenedWarning> seen;
    QTimer dismisser;
    dismisser.setInterval(10);
    // Capturing by reference is sound because the timer is a local too: it is destroyed on return,
    // before the result it writes to, and its connection goes with it.
    connect(&dismisser, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The timer repeats, so a tick that comes before the box is up just waits for the next
        // one.
        if (!box)
            return;
        OpenedWarning warning;
        warning.title = box->windowTitle();
        warning.text = box->text();
        warning.icon = box->icon();
        warning.hasIconPixmap = !box->iconPixmap().isNull();
        for (QAbstractButton* button : box->buttons()) {
            warning.buttons << button->text();
            // Accumulates over the buttons, so a single button with an icon is enough to set it.
            warning.buttonHasIcon |= !button->icon().isNull();
        }
        warning.entryMeanwhile = entry()->text();
        warning.resultLineMeanwhile = resultLine()->text();
        // A click on Clear, sent as the window system would, must not reach
        // the window behind the box.
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {},
                          control<QPushButton>("Command2")->geometry().center());
        // Clear empties the entry, so text equal to the copy taken just before the click means
        // that the click did not get through.
        warning.windowBlocked = entry()->text() == warning.entryMeanwhile;
        seen = warning;
        // Comes last, because closing the box lets the Check handler go on and change the entry
        // and the result line that were just read.
        box->button(QMessageBox::Ok)->click();
    });
    // Must be started before the click: with a box open, the line after the click is not reached
    // until something dismisses the box.
    dismisser.start();
    QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
    return seen;
}

void TestForm1::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // the row's, at 96 dpi
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pointSize"); // 0: the toolkit's default font
    QTest::addColumn<bool>("bold");

    QTest::newRow("Text1") << "Text1" << QRect(56, 64, 153, 41) << "" << 15 << false;
    // The result line starts empty, and the 6 by 29 size is what it has before a sentence is
    // written to it.
    QTest::newRow("Label1") << "Label1" << QRect(64, 208, 6, 29) << "" << 18 << false;
    QTest::newRow("Label2") << "Label2" << QRect(56, 16, 150, 25) << "Enter 9 digits SIN" << 15
                            << false;
    QTest::newRow("Command1") << "Command1" << QRect(232, 64, 113, 41) << "Check" << 15 << true;
    QTest::newRow("Command2") << "Command2" << QRect(232, 120, 113, 41) << "Clear" << 15 << true;
    QTest::newRow("Label3") << "Label3" << QRect(160, 264, 73, 13) << "https://tarnwick.example/"
                            << 0 << false;
    QTest::newRow("Label4") << "Label4" << QRect(384, 280, 41, 17) << "1.01" << 0 << false;
}

void TestForm1::controls() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, pointSize);
    QFETCH(bool, bold);

    auto* widget = form->findChild<QWidget*>(name);
    QVERIFY(widget);
    // The table holds pointers to rows. The projection turns each name into a std::string, so
    // names are compared by content and not by address.
    const auto row =
        std::ranges::find(form1::kControlRows, name.toStdString(),
                          [](const form1::Row* each) { return std::string(each->name); });
    QVERIFY(row != form1::kControlRows.end());
    QCOMPARE(widget->pos(), geometry.topLeft());
    // A self-sizing label with no text has no caption to fit, so it is held to the row's size like
    // the fixed controls. Label1 takes this branch with 6 by 29.
    if (!(*row)->sizesToText || text.isEmpty()) {
        QCOMPARE(widget->size(), geometry.size());
    } else {
        // Sizes itself to its one-line caption.
        const auto* label = qobject_cast<QLabel*>(widget);
        QVERIFY(label);
        QCOMPARE(widget->size(), label->sizeHint());
        // Two lines of text would need at least twice the line spacing, so anything below that
        // proves the caption did not wrap.
        QVERIFY(widget->height() < 2 * QFontMetrics(widget->font()).lineSpacing());
    }
    if (auto* lineEdit = qobject_cast<QLineEdit*>(widget))
        QCOMPARE(lineEdit->text(), text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        QCOMPARE(label->text(), text);
    else
        QCOMPARE(qobject_cast<QPushButton*>(widget)->text(), text);

    // QFontInfo describes the font the system matched, while QFont only repeats what was asked
    // for. A missing font therefore fails here instead of passing unnoticed.
    const QFontInfo font(widget->font());
    if (pointSize == 0) {
        QCOMPARE(widget->font(), QApplication::font(widget));
    } else {
        // The face the program really gets: an Arial-metric stand-in.
        QCOMPARE(font.family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(font.pointSize(), pointSize);
        QCOMPARE(font.bold(), bold);
        QCOMPARE(font.italic(), false);
    }

    // No control sets a text colour.
    QCOMPARE(widget->palette().color(QPalette::WindowText),
             QApplication::palette(widget).color(QPalette::WindowText));
    // The whole form is grabbed, not the label, so the pixel shows the label painted over its
    // window. Widget coordinates are used as image coordinates, which holds at a device pixel
    // ratio of 1.
    if (qobject_cast<QLabel*>(widget)) {
        // Labels show the window's colour through them.
        const QImage shot = form->grab().toImage();
        QCOMPARE(QColor(shot.pixel(widget->geometry().topLeft())), kFormBackground);
    }
}

void TestForm1::window() {
    QCOMPARE(form->windowTitle(), QStringLiteral("Tarnwick"));
    QCOMPARE(form->size(), QSize(422, 300));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QCOMPARE(form->palette().color(QPalette::Window), kFormBackground);
    QCOMPARE(QColor(form->grab().toImage().pixel(2, 2)), kFormBackground);
    QCOMPARE(entry()->palette().color(QPalette::Base), QColor(255, 255, 255));
    // The icon comes once the window has drawn.
    QVERIFY(QTest::qWaitFor(
        [&] { return form->windowIcon().availableSizes().contains(QSize(128, 128)); }));

    // Centred as well as a frame not yet drawn allows.
    const QRect screen = form->screen()->availableGeometry();
    // The distance is the sum of both offsets: 2 pixels across and 2 down pass, 3 across and 2
    // down do not.
    QVERIFY((form->frameGeometry().center() - screen.center()).manhattanLength() <= 4);
    QCOMPARE(QApplication::focusWidget(), entry());

    auto* check = control<QPushButton>("Command1");
    QCOMPARE(check->property("backColor").value<QColor>(), QColor(204, 251, 251));
    QCOMPARE(check->property("maskColor").value<QColor>(), QColor(204, 251, 251));
    for (auto* button : form->findChildren<QPushButton*>()) {
        // A default button would be pressed by Enter, which enterAndEscapeRunNothing requires not
        // to happen.
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
}

void TestForm1::tabOrder() {
    // Focus starts in Text1, as window() checks. The fourth step reaches Command1 again and so
    // shows that the order wraps round.
    const QStringList forward{u"Command1"_s, u"Command2"_s, u"Text1"_s, u"Command1"_s};
    for (const QString& next : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
    // Carries on from Command1, where the forward loop stopped, so the two loops cannot be swapped
    // or run alone.
    const QStringList backward{u"Text1"_s, u"Command2"_s, u"Command1"_s, u"Text1"_s};
    for (const QString& next : backward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
}

// The rows fix which key presses count as typing a character, and its code. Where Ctrl is held,
// the code is the letter's place in the alphabet, whatever text the event carries: A gives 1, V
// gives 22, Z gives 26.
void TestForm1::characterCodes_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code"); // -1000: types no character

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("digit") << int{Qt::Key_7} << none << "7" << 55;
    QTest::newRow("keypad digit") << int{Qt::Key_7} << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << "7" << 55;
    QTest::newRow("letter") << int{Qt::Key_A} << none << "a" << 97;
    QTest::newRow("backspace") << int{Qt::Key_Backspace} << none << "\b" << 8;
    QTest::newRow("return") << int{Qt::Key_Return} << none << "\r" << 13;
    QTest::newRow("keypad enter") << int{Qt::Key_Enter} << none << "\r" << 13;
    QTest::newRow("escape") << int{Qt::Key_Escape} << none << "\x1b" << 27;
    QTest::newRow("Ctrl+A from the X server")
        << int{Qt::Key_A} << Qt::KeyboardModifiers(Qt::ControlModifier) << "\x01" << 1;
    // QTest key clicks can carry the plain letter, so 97 has to come out as 1 just as it does when
    // the event already holds the control character.
    QTest::newRow("Ctrl+A synthetic")
        << int{Qt::Key_A} << Qt::KeyboardModifiers(Qt::ControlModifier) << "a" << 1;
    QTest::newRow("Ctrl+V") << int{Qt::Key_V} << Qt::KeyboardModifiers(Qt::ControlModifier) << ""
                            << 22;
    QTest::newRow("Ctrl+Shift+Z") << int{Qt::Key_Z}
                                  << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)
                                  << "\x1a" << 26;
    // Codes are signed 16-bit values, so those from 0x8000 up turn negative: 0xFF11 is 65297, and
    // 65297 - 65536 gives -239.
    QTest::newRow("character past 0x7fff")
        << int{Qt::Key_unknown} << none << QString(QChar(0xFF11)) << int{std::int16_t(0xFF11)};
    // The emoji is two UTF-16 units and the code is taken from the first: 0xD83D is 55357, which
    // becomes -10179.
    QTest::newRow("emoji") << int{Qt::Key_unknown} << none << QString::fromUtf8("😀")
                           << int{std::int16_t(0xD83D)};
    // Delete is decided by its key, not its text; going by the text would give 127.
    QTest::newRow("Delete, though X gives it text")
        << int{Qt::Key_Delete} << none << "\x7f" << -1000;
    QTest::newRow("Insert") << int{Qt::Key_Insert} << Qt::KeyboardModifiers(Qt::ShiftModifier) << ""
                            << -1000;
    QTest::newRow("Tab") << int{Qt::Key_Tab} << none << "\t" << -1000;
    QTest::newRow("Shift+Tab") << int{Qt::Key_Backtab} << Qt::KeyboardModifiers(Qt::ShiftModifier)
                               << "" << -1000;
    QTest::newRow("arrow") << int{Qt::Key_Left} << none << "" << -1000;
    QTest::newRow("Home") << int{Qt::Key_Home} << none << "" << -1000;
    QTest::newRow("F1") << int{Qt::Key_F1} << none << "" << -1000;
    QTest::newRow("Shift alone") << int{Qt::Key_Shift} << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                 << "" << -1000;
}

void TestForm1::characterCodes() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(int, code);

    // The event is built but never sent, so the result depends on typedCharacterCode alone and not
    // on the form.
    const QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    const std::optional<std::int16_t> typed = tarnwick::typedCharacterCode(event);
    QCOMPARE(typed.has_value(), code != -1000);
    if (typed)
        QCOMPARE(int{*typed}, code);
}

void TestForm1::typing_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("entryText");

    auto typed = [](const char* text) {
        QTestEventList keys;
        keys.addKeyClicks(QString::fromLatin1(text));
        return keys;
    };
    // Ten digits are typed and the box holds nine, so the final 9 is refused.
    QTest::newRow("digits") << "" << typed("0123456789") << "012345678";
    QTest::newRow("letters, space, signs, point") << "" << typed("1a Z+-.,e2") << "12";

    // Step by step: 1234, Backspace gives 123, Home and Delete give 23, End and Left put the caret
    // between 2 and 3, and the 9 lands there to make 293.
    QTestEventList editing = typed("1234");
    editing.addKeyClick(Qt::Key_Backspace);
    editing.addKeyClick(Qt::Key_Home);
    editing.addKeyClick(Qt::Key_Delete);
    editing.addKeyClick(Qt::Key_End);
    editing.addKeyClick(Qt::Key_Left);
    editing.addKeyClick(Qt::Key_9);
    QTest::newRow("backspace, Delete and arrows edit") << "" << editing << "293";

    QTestEventList escape = typed("12");
    escape.addKeyClick(Qt::Key_Escape);
    QTest::newRow("Escape") << "" << escape << "12";

    // Any shortcut that worked would show: the cut would remove 12, and the paste would bring in
    // 555. Only the final 3 may be added.
    QTestEventList shortcuts = typed("12");
    shortcuts.addKeyClick(Qt::Key_A, Qt::ControlModifier); // select all
    shortcuts.addKeyClick(Qt::Key_X, Qt::ControlModifier); // cut
    shortcuts.addKeyClick(Qt::Key_V, Qt::ControlModifier); // paste
    shortcuts.addKeyClick(Qt::Key_Z, Qt::ControlModifier); // undo
    shortcuts.addKeyClicks(u"3"_s);
    QTest::newRow("Ctrl shortcuts do nothing") << "555" << shortcuts << "123";

    // Ctrl+H has code 8, the same as Backspace, so it removes the 3. Ctrl+M has code 13, the same
    // as Return, and adds nothing.
    QTestEventList controlCharacters = typed("123");
    controlCharacters.addKeyClick(Qt::Key_H, Qt::ControlModifier); // a backspace
    controlCharacters.addKeyClick(Qt::Key_M, Qt::ControlModifier); // a carriage return
    QTest::newRow("Ctrl+H deletes as backspace does") << "" << controlCharacters << "12";

    // Insert types no character, so unlike Ctrl+V it still reaches the line edit's own paste.
    QTestEventList insertPastes = typed("12");
    insertPastes.addKeyClick(Qt::Key_Insert, Qt::ShiftModifier);
    QTest::newRow("Shift+Insert pastes") << "555" << insertPastes << "12555";

    QTestEventList undoStack = typed("12");
    undoStack.addKeyClick(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); // redo
    undoStack.addKeyClick(Qt::Key_Y, Qt::ControlModifier);
    QTest::newRow("redo does nothing") << "" << undoStack << "12";
}

void TestForm1::typing() {
    QFETCH(QString, clipboard);
    QFETCH(QTestEventList, keys);
    QFETCH(QString, entryText);

    // Rows with no clipboard text keep the empty clipboard that init left.
    if (!clipboard.isEmpty())
        QApplication::clipboard()->setText(clipboard);
    keys.simulate(entry());
    QCOMPARE(entry()->text(), entryText);

    // Real X servers send Ctrl+letter with the control character as its text.
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, u"\x01"_s);
    QApplication::sendEvent(entry(), &selectAll);
    // Some rows leave the caret inside the text; the 7 has to go at the end for the comparison
    // below to hold.
    entry()->end(false);
    QTest::keyClicks(entry(), u"7"_s);
    // With room left the 7 is added, so 293 becomes 2937. In a full box it is refused, and cutting
    // to nine gives 012345678 unchanged.
    QCOMPARE(entry()->text(), (entryText + u"7"_s).left(9));
}

void TestForm1::inputMethodCommit_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("after");

    QTest::newRow("dead key and digit: superscript one") << "12"
                                                         << "\u00B9"
                                                         << "12";
    QTest::newRow("dead key and space: circumflex") << ""
                                                    << "^"
                                                    << "";
    QTest::newRow("dead diaeresis and e") << "1"
                                          << "\u00EB"
                                          << "1";
    QTest::newRow("Compose 1 2: one half") << ""
                                           << "\u00BD"
                                           << "";
    QTest::newRow("digits from an input method") << "1"
                                                 << "234"
                                                 << "1234";
    QTest::newRow("digits and others mixed") << ""
                                             << "1a\u00B22-3"
                                             << "123";
    // These are digits to Unicode, yet they are refused: only 0 to 9 count.
    QTest::newRow("full-width digits") << ""
                                       << "\uFF11\uFF12"
                                       << "";
    // Inside a commit a backspace is just another refused character. It does not delete the 2
    // before it.
    QTest::newRow("backspace and return add nothing") << "12"
                                                      << "\b3\r"
                                                      << "123";
    // Seven digits are there already, so 8 and 9 fit and the 0 is dropped.
    QTest::newRow("past the limit") << "1234567"
                                    << "890"
                                    << "123456789";
}

void TestForm1::inputMethodCommit() {
    QFETCH(QString, before);
    QFETCH(QString, committed);
    QFETCH(QString, after);

    entry()->setText(before);
    entry()->end(false);
    QInputMethodEvent commit;
    commit.setCommitString(committed);
    // sendEvent delivers at once, so the text can be compared on the next line without waiting.
    QApplication::sendEvent(entry(), &commit);
    QCOMPARE(entry()->text(), after);
}

// Pasting follows other rules than typing: text other than digits is let in, but the limit of nine
// UTF-16 units holds and half a surrogate pair is never kept.
void TestForm1::paste_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");

    const QString emoji = QString::fromUtf8("😀");
    QTest::newRow("13 digits into the empty box") << ""
                                                  << "1234567890123"
                                                  << "123456789";
    QTest::newRow("into a full box") << "123456789"
                                     << "5"
                                     << "123456789";
    // The emoji takes two units: 7 + 2 is exactly nine.
    QTest::newRow("a pair that fits whole") << "" << u"1234567"_s + emoji << u"1234567"_s + emoji;
    // 8 + 2 is ten. Cutting at nine would leave half the emoji, so the whole of it is dropped and
    // eight digits remain.
    QTest::newRow("a pair that would be cut") << "" << u"12345678"_s + emoji << u"12345678"_s;
    QTest::newRow("a pair at the limit of a partly full box")
        << "1234567" << u"8"_s + emoji << u"12345678"_s;
    // Only the unpaired half is dropped; the 3 after it is still pasted.
    QTest::newRow("lone high surrogate") << u"12"_s << QString(QChar(0xD800)) + u"3"_s << "123";
    QTest::newRow("lone low surrogate") << "" << QString(QChar(0xDC00)) << "";
    QTest::newRow("ordinary text passes the filter by") << ""
                                                        << "-1.5e3 x"
                                                        << "-1.5e3 x";
}

void TestForm1::paste() {
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, after);

    entry()->setText(before);
    entry()->end(false);
    QApplication::clipboard()->setText(pasted);
    entry()->paste();
    QCOMPARE(entry()->text(), after);
}

void TestForm1::hostilePaste_data() {
    QTest::addColumn<QString>("pasted");

    const QString emoji = QString::fromUtf8("😀");
    QTest::newRow("long digit run") << QString(40, u'7');
    QTest::newRow("overflowing exponent") << "1e9999999";
    QTest::newRow("negative") << "-12345678";
    QTest::newRow("nan") << "nan";
    QTest::newRow("leading blank") << " 12345678";
    QTest::newRow("full-width digits") << QString::fromUtf8("１２３４５６７８２");
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("١٢٣٤٥٦٧٨٢");
    QTest::newRow("emoji") << emoji.repeated(6);
    QTest::newRow("digits then emoji") << u"1234"_s + emoji.repeated(4);
    QTest::newRow("lone surrogates")
        << QString(QChar(0xDC00)) + u"1234"_s + QChar(0xD800) + u"5678"_s;
    // The literal is split because \0 followed directly by 5678 would be read as the octal escape
    // \056. The length is given as 4 + 1 + 4, since otherwise the string would end at the NUL.
    QTest::newRow("NUL") << QString::fromUtf16(u"1234\0"
                                               u"5678",
                                               9);
    QTest::newRow("right-to-left marks") << QString::fromUtf8("\u200F12345678\u200E2");
    QTest::newRow("markup") << "<b>1</b>2";
    QTest::newRow("line break") << "1234\n5678";
    QTest::newRow("10,000 characters") << QString(10'000, u'9');
    QTest::newRow("10,000 emoji") << emoji.repeated(10'000);
}

void TestForm1::hostilePaste() {
    QFETCH(QString, pasted);

    QApplication::clipboard()->setText(pasted);
    entry()->paste();
    // Copied before Check is clicked, because a warning empties the entry and the sentence below
    // is compared with what was held.
    const QString held = entry()->text();
    QVERIFY(held.size() <= 9);
    // The second ++i steps over the low half of a pair, so a low surrogate met at the top of the
    // loop is unpaired. The bound is tested first, which keeps the index in range.
    for (qsizetype i = 0; i < held.size(); ++i) {
        if (held[i].isHighSurrogate())
            QVERIFY(i + 1 < held.size() && held[++i].isLowSurrogate());
        else
            QVERIFY(!held[i].isSurrogate());
    }

    // Whether a warning opens depends on the row, so the result is ignored; the call is still
    // needed to close the box.
    clickCheck();
    const QString sentence = resultLine()->text();
    // Besides a verdict on the held text, only the sentence that follows a warning is accepted.
    const QStringList wellFormed{u"The SIN "_s + held + u" is VALID."_s,
                                 u"The SIN "_s + held + u" is INVALID!"_s, kShortEntrySentence};
    QVERIFY2(wellFormed.contains(sentence), qPrintable(sentence));
    // As plain text, the label shows tags as characters and does not interpret them.
    QCOMPARE(resultLine()->textFormat(), Qt::PlainText);
}

void TestForm1::enterAndEscapeRunNothing() {
    QTest::keyClicks(entry(), u"12"_s);
    // The keys run one after another on the same entry, so each is checked against the state the
    // one before left.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(entry(), key);
        QCOMPARE(entry()->text(), QStringLiteral("12"));
        QCOMPARE(resultLine()->text(), QString());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(form->isVisible());
    }
}

void TestForm1::check_data() {
    QTest::addColumn<QString>("entryText");
    QTest::addColumn<bool>("warns");
    QTest::addColumn<QString>("sentence");

    // The verdicts agree with the Luhn sum used for Canadian SINs. For 123456782 the even places
    // double to 4, 8, 12 and 16, whose digits sum to 22, and the odd places add 18, giving 40, a
    // multiple of 10. Ending in 9 instead gives 47.
    QTest::newRow("valid") << "123456782" << false << "The SIN 123456782 is VALID.";
    QTest::newRow("invalid") << "123456789" << false << "The SIN 123456789 is INVALID!";
    QTest::newRow("short") << "12345678" << true << kShortEntrySentence;
    QTest::newRow("empty") << "" << true << kShortEntrySentence;
    // Nine characters long, so the length alone would pass; the warning has to come from the x.
    QTest::newRow("pasted, not a number") << "12345678x" << true << kShortEntrySentence;
}

void TestForm1::check() {
    QFETCH(QString, entryText);
    QFETCH(bool, warns);
    QFETCH(QString, sentence);

    // A sentence from before, which must stay until the new one is written.
    const QString previous = QStringLiteral("The SIN 000000018 is VALID.");
    entry()->setText(u"000000018"_s);
    QVERIFY(!clickCheck());
    QCOMPARE(resultLine()->text(), previous);

    entry()->setText(entryText);
    const std::optional<OpenedWarning> warning = clickCheck();
    // Both ways are checked: a warning that is missing fails the row, and so does one that should
    // not open.
    QCOMPARE(warning.has_value(), warns);
    if (warning) {
        QCOMPARE(warning->title, QStringLiteral("Tarnwick"));
        QCOMPARE(warning->text, QStringLiteral("Enter 9 digits whole number"));
        QCOMPARE(warning->icon, QMessageBox::NoIcon);
        QVERIFY(!warning->hasIconPixmap);
        QCOMPARE(warning->buttons.size(), 1);
        QVERIFY(!warning->buttonHasIcon);
        QVERIFY(warning->windowBlocked);
        // With the box still open, neither the entry nor the old sentence has changed yet. The
        // entry is emptied and the new sentence written only after the box is dismissed.
        QCOMPARE(warning->entryMeanwhile, entryText);
        QCOMPARE(warning->resultLineMeanwhile, previous);
        QCOMPARE(entry()->text(), QString());
    } else {
        QCOMPARE(entry()->text(), entryText);
    }
    QCOMPARE(resultLine()->text(), sentence);
}

void TestForm1::checkButtonFlag() {
    auto* check = control<QPushButton>("Command1");
    const char* flag = form1::kCheckButtonFlagName;
    // An unset property also reads as 0 through toInt, so this holds whether or not the form sets
    // the flag at the start.
    QCOMPARE(check->property(flag).toInt(), 0);
    entry()->setText(u"1234"_s);
    clickCheck();
    QCOMPARE(check->property(flag).toInt(), 0);
    entry()->setText(u"123456789"_s);
    clickCheck();
    // A nine-digit entry sets the flag even though this number is invalid; the short entry above
    // did not. Clear, clicked next, does not reset it.
    QCOMPARE(check->property(flag).toInt(), -1);
    control<QPushButton>("Command2")->click();
    QCOMPARE(check->property(flag).toInt(), -1);
}

void TestForm1::clear() {
    auto* clearButton = control<QPushButton>("Command2");
    entry()->setText(u"123456782"_s);
    clickCheck();
    QVERIFY(!resultLine()->text().isEmpty());
    // The button's geometry is used as window coordinates, which is right only while the button
    // sits directly in the form.
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, clearButton->geometry().center());
    QCOMPARE(entry()->text(), QString());
    QCOMPARE(resultLine()->text(), QString());

    // Clear itself moves no focus.
    entry()->setText(u"1"_s);
    entry()->setFocus();
    // click() runs the handler without giving the button focus as a real mouse press can, so a
    // change of focus here could come only from the handler.
    clearButton->click();
    QCOMPARE(entry()->text(), QString());
    QCOMPARE(QApplication::focusWidget(), entry());
}

void TestForm1::resultLineSizesToItsSentence_data() {
    QTest::addColumn<QString>("entryText");
    QTest::newRow("widest digits") << "000000000";
    QTest::newRow("INVALID") << "123456789";
    QTest::newRow("VALID") << "123456782";
    QTest::newRow("short entry") << "1";
}

void TestForm1::resultLineSizesToItsSentence() {
    QFETCH(QString, entryText);

    entry()->setText(entryText);
    clickCheck();
    QLabel* label = resultLine();
    // The label grows with its text, but its top left corner has to stay put.
    QCOMPARE(label->pos(), QPoint(64, 208));
    QCOMPARE(label->size(), label->sizeHint());
    const QFontMetrics metrics(label->font());
    QVERIFY(label->width() >= metrics.horizontalAdvance(label->text()));
    QVERIFY(label->height() < 2 * metrics.lineSpacing());
    // The whole sentence is inside the window.
    QVERIFY2(label->geometry().right() < form->width(),
             qPrintable(QString::number(label->width())));

    // Measured in each row, whatever the sentence shown. The 64 is the label's left edge, so this
    // is where the widest sentence would end.
    const QFontMetrics widest(label->font());
    QVERIFY(64 + widest.horizontalAdvance(kLongestSentence) <= form->width());
}

void TestForm1::accessibility() {
    // What reaches a screen reader over AT-SPI is checked against the real
    // program; these are the names it builds on.
    auto name = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    // A line edit has no caption of its own; the expected name is the text of Label2.
    QCOMPARE(name(entry()), QStringLiteral("Enter 9 digits SIN"));
    QCOMPARE(name(control<QPushButton>("Command1")), QStringLiteral("Check"));
    QCOMPARE(name(control<QPushButton>("Command2")), QStringLiteral("Clear"));
    QCOMPARE(name(control<QLabel>("Label4")), QStringLiteral("1.01"));

    // A QLabel has the static text role by default, so this role has to be set up by the program.
    QCOMPARE(QAccessible::queryAccessibleInterface(resultLine())->role(),
             QAccessible::Notification);
}

void TestForm1::noStaleVerdict() {
    // Announcing a verdict is checked with a real screen reader; here, that
    // nothing keeps an earlier verdict where the focus comes back to.
    entry()->setText(u"123456789"_s);
    // Leaves a verdict on the first number. The entry is then changed without another check, so a
    // description that still held the verdict would be out of date.
    clickCheck();
    entry()->setText(u"123456782"_s);
    for (auto* button : form->findChildren<QPushButton*>())
        QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Description),
                 QString());
}

// Creates the QApplication, then the test object, and runs its slots. The moc include has to
// follow the class, because Q_OBJECT is used in a source file and the generated code needs the
// full definition.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
