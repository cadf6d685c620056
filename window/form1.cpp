/*
 * Builds the Qt main window from the placement table and connects it to the toolkit-free check
 * logic. A key press in the entry box goes through eventFilter to text1KeyPress, which swallows
 * it, replaces it or lets the box handle it. A click on Check runs RunCheck against a short-lived
 * adapter that reads and writes the controls, and both the verdict and Clear reach the result line
 * through setResultLine. The controls must exist before the signals are connected, and the entry
 * limit is set when the window is first shown.
 */
#include "form1.h"

#include "build_settings.h"
#include "form1_layout.h"
#include "sin_check.h"
#include "typed_character.h"
#include "whole_character_validator.h"

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace tarnwick {
namespace {

const QString kFormCaption = QStringLiteral("Tarnwick");
const QString kPromptText = QStringLiteral("Enter 9 digits SIN");
const QString kCheckCaption = QStringLiteral("Check");
const QString kClearCaption = QStringLiteral("Clear");
const QString kVersionText = QStringLiteral("1.01");

constexpr QColor kFormBackground{217, 253, 208};
constexpr QColor kEntryBackground{255, 255, 255};
// Carried by Command1; a standard push button shows neither.
constexpr QColor kCheckButtonBackground{204, 251, 251};
constexpr QColor kCheckButtonMask{204, 251, 251};

// The length is passed explicitly, so the view needs no terminating null, and the QString holds
// its own copy of the units.
QString fromUnits(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QFont fontFor(ControlFont kind, const QFont& toolkitDefault) {
    if (kind == ControlFont::ToolkitDefault)
        return toolkitDefault;
    QFont font;
    // MS Sans Serif is rare off Windows; Liberation Sans and Arimo share
    // Arial's widths, which the layout was drawn for.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arimo"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    // Regular15 and Bold15 share the 15-point size; ToolkitDefault has already returned above.
    font.setPointSize(kind == ControlFont::Regular18 ? 18 : 15);
    font.setBold(kind == ControlFont::Bold15);
    return font;
}

// Finds the control's row by object name, so the name must be set first. With 15 twips to a pixel,
// Text1's left edge of 840 becomes 56 pixels and its width of 2295 becomes 153.
void place(QWidget& control) {
    const auto placement = std::find_if(
        kControlPlacements.begin(), kControlPlacements.end(), [&](const ControlPlacement& p) {
            return control.objectName() ==
                   QLatin1String(p.name.data(), static_cast<qsizetype>(p.name.size()));
        });
    // Each name given to makeControl needs a row in the table; this check exists only in builds
    // with assertions enabled.
    Q_ASSERT(placement != kControlPlacements.end());
    control.setGeometry(twipsToPixels(placement->left), twipsToPixels(placement->top),
                        twipsToPixels(placement->width), twipsToPixels(placement->height));
    control.setFont(fontFor(placement->font, control.font()));
}

// The form is the Qt parent and so owns the control. Naming comes before placing because place
// looks the name up.
template <typename Control> Control* makeControl(QWidget* form, const char* name) {
    auto* control = new Control(form);
    control->setObjectName(QLatin1String(name));
    place(*control);
    return control;
}

// Captions are never markup, whatever an entry may hold.
QLabel* makeLabel(QWidget* form, const char* name, const QString& caption) {
    auto* label = makeControl<QLabel>(form, name);
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    return label;
}

// A label that sizes itself to its one-line caption, left and top fixed.
QLabel* makeCaptionLabel(QWidget* form, const char* name, const QString& caption) {
    auto* label = makeLabel(form, name, caption);
    label->setWordWrap(false);
    // An empty label keeps the table's size until setResultLine gives it a text. The font is
    // already set by place, so the measured size is the final one.
    if (!caption.isEmpty())
        label->adjustSize();
    return label;
}

QPushButton* makeButton(QWidget* form, const char* name, const QString& caption) {
    auto* button = makeControl<QPushButton>(form, name);
    button->setText(caption);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

// Adapter through which RunCheck sees the form. It holds a reference, so the form must outlive it;
// command1Click creates one for each check.
class Form1::BoundCheckWindow : public CheckWindow {
public:
    explicit BoundCheckWindow(Form1& form)
        : form_(form) {}

    std::u16string_view ReadEntryText() override {
        // The returned view points into current_, which keeps the old text alive even if
        // SetEntryText replaces the box's text meanwhile. The view ends with the next read or with
        // this object.
        current_ = form_.Text1->text(); // shares the box's buffer: no copy
        return {reinterpret_cast<const char16_t*>(current_.utf16()),
                static_cast<std::size_t>(current_.size())};
    }
    void SetEntryText(std::u16string_view text) override { form_.Text1->setText(fromUnits(text)); }
    void ShowWarning(std::u16string_view text) override {
        QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kProductName), fromUnits(text),
                        QMessageBox::Ok, &form_);
        // Some styles put an icon on dialog buttons too.
        box.button(QMessageBox::Ok)->setIcon(QIcon());
        // Blocks until the message is dismissed, so the check resumes only after that.
        box.exec();
    }
    void SetCheckButtonFlag() override {
        form_.Command1->setProperty(kCheckButtonFlagProperty, -1);
    }
    void SetResultLine(std::u16string_view text) override { form_.setResultLine(fromUnits(text)); }

private:
    Form1& form_;
    QString current_;
};

Form1::Form1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kFormCaption);
    setWindowIcon(QIcon(QStringLiteral(":/icons/tarnwick.png")));
    // 6330 by 4500 twips comes to 422 by 300 pixels.
    setFixedSize(twipsToPixels(kClientWidthTwips), twipsToPixels(kClientHeightTwips));
    QPalette formPalette = palette();
    formPalette.setColor(QPalette::Window, kFormBackground);
    setPalette(formPalette);
    setAutoFillBackground(true);

    Text1 = makeControl<QLineEdit>(this, "Text1");
    QPalette entryPalette = Text1->palette();
    entryPalette.setColor(QPalette::Base, kEntryBackground);
    Text1->setPalette(entryPalette);
    // Parented to the box, since setValidator doesn't take ownership.
    Text1->setValidator(new WholeCharacterValidator(Text1));
    // Characters composed by an input method would not pass the entry filter.
    Text1->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Lets eventFilter see the box's key presses before the box itself does.
    Text1->installEventFilter(this);

    Label1 = makeCaptionLabel(this, "Label1", {});
    Label2 = makeCaptionLabel(this, "Label2", kPromptText);
    Label2->setBuddy(Text1); // also names the entry box for screen readers
    Command1 = makeButton(this, "Command1", kCheckCaption);
    Command1->setProperty("backColor", kCheckButtonBackground);
    Command1->setProperty("maskColor", kCheckButtonMask);
    // Starts at 0; SetCheckButtonFlag turns it to -1, and Clear doesn't reset it.
    Command1->setProperty(kCheckButtonFlagProperty, 0);
    Command2 = makeButton(this, "Command2", kClearCaption);
    Label3 = makeCaptionLabel(this, "Label3", QString::fromUtf8(kMakerWebAddress));
    Label3->setAlignment(Qt::AlignCenter);
    Label4 = makeLabel(this, "Label4", kVersionText); // keeps its fixed size

    setTabOrder(Text1, Command1);
    setTabOrder(Command1, Command2);
    Text1->setFocus();

    connect(Command1, &QPushButton::clicked, this, &Form1::command1Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::command2Click);
}

// Setup and centring happen on the first show only, so a window hidden and shown again stays where
// the user left it. On an available area of 1920 by 1040 at the origin, the centre (959, 519) less
// the window's own (210, 149) gives (749, 370).
void Form1::showEvent(QShowEvent* event) {
    if (!loaded_) {
        loaded_ = true;
        formLoad();
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QWidget::showEvent(event);
}

// Returning true stops the event before it reaches the box; false lets the box handle it as usual.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1 && event->type() == QEvent::KeyPress)
        return text1KeyPress(*static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

void Form1::formLoad() {
    Text1->setMaxLength(static_cast<int>(kEntryLength));
}

bool Form1::text1KeyPress(const QKeyEvent& event) {
    // Keys that type no character bypass the filter and go straight to the box.
    const std::optional<std::int16_t> typed = typedCharacterCode(event);
    if (!typed)
        return false;
    std::int16_t keyCode = *typed;
    // Changes keyCode in place; 0 means the character is refused, and the key press ends here.
    FilterKey(keyCode);
    if (keyCode == 0)
        return true;
    // Ctrl+H types a backspace too, but the box takes only the Backspace key
    // for one.
    if (keyCode == kBackspaceCode && event.key() != Qt::Key_Backspace) {
        QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier,
                            QStringLiteral("\b"));
        // sendEvent delivers before it returns, so the event can live on the stack. The original
        // key press is then swallowed, or the box would see both.
        QCoreApplication::sendEvent(Text1, &backspace);
        return true;
    }
    return false;
}

void Form1::command1Click() {
    // Lives only for this call, which is enough because RunCheck finishes before returning.
    BoundCheckWindow window(*this);
    RunCheck(window);
}

void Form1::command2Click() {
    Text1->setText(QString());
    setResultLine(QString());
}

// Resizes the label to each new sentence from its fixed top-left corner. An empty sentence, as
// from Clear, also empties the description given to screen readers.
void Form1::setResultLine(const QString& sentence) {
    Label1->setText(sentence);
    Label1->adjustSize();
    // Screen readers speak a changed description of the focused control, which
    // after a Check is usually the Check button itself.
    Command1->setAccessibleDescription(sentence);
}

} // namespace tarnwick
