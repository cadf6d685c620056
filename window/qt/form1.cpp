#include "form1.h"

#include "build_settings.h"
#include "contrast.h"
#include "form1_design.h"
#include "result_line.h"
#include "sin_check.h"
#include "typed_character.h"
#include "typed_input.h"
#include "whole_character_validator.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace tarnwick {
namespace {

using form1::Kind;

QString fromUnits(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QLatin1String nameOf(std::string_view name) {
    return QLatin1String(name.data(), static_cast<qsizetype>(name.size()));
}

constexpr QColor toQColor(form1::Rgb rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

form1::Rgb toRgb(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return {static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
            static_cast<std::uint8_t>(rgb.blue())};
}

// The design's face, MS Sans Serif, and its fallbacks, which follow it
// since it is rare off Windows: those of them installed, as Qt would take the
// first of them anyway. Asked for a family it lacks, Qt sends the font
// through fontconfig's sort of every font for substitutes, which on a desktop
// with thousands of fonts costs milliseconds a font. Where none is installed,
// all of them, for fontconfig to substitute.
QStringList designFamilies() {
    QStringList families{fromUnits(form1::kFontFace)};
    for (const std::u16string_view face : form1::kFallbackFontFaces)
        families.append(fromUnits(face));
    // One list of the database's families: each hasFamily() makes it anew.
    const QStringList installedFamilies = QFontDatabase::families();
    QStringList installed = families;
    installed.removeIf([&](const QString& family) {
        return !installedFamilies.contains(family, Qt::CaseInsensitive);
    });
    return installed.isEmpty() ? families : installed;
}

QFont fontFor(form1::Font kind, const QFont& toolkitDefault, const QStringList& families) {
    if (kind == form1::Font::ToolkitDefault)
        return toolkitDefault;
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(form1::pointSize(kind));
    font.setBold(form1::isBold(kind));
    return font;
}

// Gives a control its row's font.
void giveRowFont(QWidget& control, const form1::Row& row, const QStringList& families) {
    if (row.font != form1::Font::ToolkitDefault)
        control.setFont(fontFor(row.font, control.font(), families));
}

// Puts a control where its row says, in a window extraWidth pixels wider
// than the table's; a label that sizes itself to its one-line caption keeps
// only its corner.
void place(QWidget& control, const form1::Row& row, int dpi, int extraWidth) {
    const form1::PixelBounds bounds = form1::pixelBounds(row, dpi, extraWidth);
    control.setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
    if (auto* label = qobject_cast<QLabel*>(&control); label && row.sizesToText) {
        label->setWordWrap(false);
        if (!label->text().isEmpty())
            label->adjustSize();
    }
}

// A control of its row's kind, named and captioned as its row says, in the
// window's language. Captions are never markup, whatever an entry may hold.
QWidget* makeControl(QWidget* form, const form1::Row& row, const texts::Texts& language) {
    QWidget* control = nullptr;
    const QString caption = fromUnits(form1::captionText(row.caption, language));
    switch (row.kind) {
    case Kind::TextBox:
        control = new QLineEdit(form);
        break;
    case Kind::Label: {
        auto* label = &row == &form1::Label1 ? new ResultLine(form) : new QLabel(form);
        label->setTextFormat(Qt::PlainText);
        label->setText(caption);
        if (row.centred)
            label->setAlignment(Qt::AlignCenter);
        control = label;
        break;
    }
    case Kind::Button: {
        auto* button = new QPushButton(caption, form);
        button->setAutoDefault(false);
        button->setDefault(false);
        control = button;
        break;
    }
    }
    control->setObjectName(nameOf(row.name));
    return control;
}

// Qt's own light palette: what the window's fixed light backgrounds were
// meant to carry.
const QPalette& lightPalette() {
    static const QPalette light(QColor(239, 239, 239));
    return light;
}

// The scheme's colour where it reads on the background, else the light
// palette's.
QColor readableText(const QColor& scheme, QPalette::ColorRole role, form1::Rgb background) {
    if (form1::readsOn(toRgb(scheme), background))
        return scheme;
    return lightPalette().color(role);
}

// The selection keeps the scheme's highlight; its text, where the scheme's does
// not read on it, becomes the light palette's text or highlighted text,
// whichever reads better.
QColor readableSelectionText(const QColor& scheme, form1::Rgb highlight) {
    if (form1::readsOn(toRgb(scheme), highlight))
        return scheme;
    const QColor dark = lightPalette().color(QPalette::Text);
    const QColor light = lightPalette().color(QPalette::HighlightedText);
    return form1::contrastRatio(toRgb(dark), highlight) >=
                   form1::contrastRatio(toRgb(light), highlight)
               ? dark
               : light;
}

} // namespace

class Form1::BoundCheckWindow : public CheckWindow {
public:
    explicit BoundCheckWindow(Form1& form)
        : form_(form) {}

    EntryText ReadEntryText() override { return form_.Text1->text().toStdU16String(); }
    void SetEntryText(std::u16string_view text) override { form_.Text1->setText(fromUnits(text)); }
    void ShowWarning(std::u16string_view text) override {
        QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kProductName), fromUnits(text),
                        QMessageBox::Ok, &form_);
        // Some styles put an icon on dialog buttons too.
        box.button(QMessageBox::Ok)->setIcon(QIcon());
        box.exec();
    }
    void SetCheckButtonFlag() override {
        form_.Command1->setProperty(form1::kCheckButtonFlagName, form1::kCheckButtonFlagSet);
    }
    void SetResultLine(std::u16string_view text) override {
        form_.Label1->setSentence(fromUnits(text));
    }

private:
    Form1& form_;
};

Form1::Form1(const texts::Texts& language, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
    , language_(language) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(fromUnits(language_.caption));
    setAutoFillBackground(true);

    for (const form1::Row* row : form1::kControlRows)
        controls_[form1::indexOf(*row)] = makeControl(this, *row, language_);
    for (const form1::Row* row :
         form1::kControlRows) // a buddy also names its box for screen readers
        if (!row->names.empty())
            static_cast<QLabel*>(control(*row))->setBuddy(findChild<QWidget*>(nameOf(row->names)));
    Text1 = static_cast<QLineEdit*>(control(form1::Text1));
    Label1 = static_cast<ResultLine*>(control(form1::Label1));
    Command1 = static_cast<QPushButton*>(control(form1::Command1));
    Command2 = static_cast<QPushButton*>(control(form1::Command2));

    Text1->setValidator(new WholeCharacterValidator(Text1));
    Text1->installEventFilter(this);
    Command1->setProperty("backColor", toQColor(form1::kCheckButtonBackground));
    Command1->setProperty("maskColor", toQColor(form1::kCheckButtonMask));
    Command1->setProperty(form1::kCheckButtonFlagName, 0);

    layOut();
    applyColours();

    setTabOrder(Text1, Command1);
    setTabOrder(Command1, Command2);
    Text1->setFocus();

    connect(Command1, &QPushButton::clicked, this, &Form1::command1Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::command2Click);
}

// Puts every control where its row says, at the window's logical DPI, which
// is also the DPI its point-sized fonts are drawn at; a language whose texts
// are wider than English's widens the window for them.
void Form1::layOut() {
    const int dpi = logicalDpiY();
    if (dpi == layoutDpi_)
        return;
    layoutDpi_ = dpi;
    const QStringList families = designFamilies();
    for (const form1::Row* row : form1::kControlRows)
        giveRowFont(*control(*row), *row, families);
    const int extraWidth =
        form1::extraWidth(language_, dpi, [this](const form1::Row& row, std::u16string_view text) {
            // Where its ink ends, which is what the edge must clear.
            return control(row)->fontMetrics().boundingRect(fromUnits(text)).right() + 1;
        });
    const form1::PixelBounds client = form1::clientBounds(dpi, extraWidth);
    setFixedSize(client.width, client.height);
    for (const form1::Row* row : form1::kControlRows)
        place(*control(*row), *row, dpi, extraWidth);
}

// The window fixes its own light backgrounds; a dark colour scheme's light
// text would vanish on them. Each text keeps the scheme's colour where that
// reads, and takes the light palette's where it does not. The buttons and the
// warning box are left to the scheme.
void Form1::applyColours() {
    const QPalette scheme = QApplication::palette(this);
    QPalette formPalette;
    formPalette.setColor(QPalette::Window, toQColor(form1::kFormBackground));
    formPalette.setColor(QPalette::WindowText,
                         readableText(scheme.color(QPalette::WindowText), QPalette::WindowText,
                                      form1::kFormBackground));
    setPalette(formPalette);

    QPalette entryPalette;
    entryPalette.setColor(QPalette::Base, toQColor(form1::kEntryBackground));
    entryPalette.setColor(QPalette::Text, readableText(scheme.color(QPalette::Text), QPalette::Text,
                                                       form1::kEntryBackground));
    entryPalette.setColor(QPalette::HighlightedText,
                          readableSelectionText(scheme.color(QPalette::HighlightedText),
                                                toRgb(scheme.color(QPalette::Highlight))));
    Text1->setPalette(entryPalette);
}

void Form1::showEvent(QShowEvent* event) {
    if (!loaded_) {
        loaded_ = true;
        formLoad();
        layOut();
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QWidget::showEvent(event);
}

void Form1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyColours();
    QWidget::changeEvent(event);
}

bool Form1::event(QEvent* event) {
    // A screen of another DPI, or a new font DPI.
    if (event->type() == QEvent::ScreenChangeInternal ||
        event->type() == QEvent::ApplicationFontChange)
        layOut();
    // The icon is the window manager's, not part of the window's first frame,
    // and reading it takes about 2 ms (Qt looks through its image plugins
    // first): it comes once the window has drawn.
    if (event->type() == QEvent::Paint && !iconGiven_) {
        iconGiven_ = true;
        QTimer::singleShot(
            0, this, [this] { setWindowIcon(QIcon(QStringLiteral(":/icons/tarnwick.png"))); });
    }
    return QWidget::event(event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1 && event->type() == QEvent::KeyPress)
        return text1KeyPress(*static_cast<QKeyEvent*>(event));
    if (watched == Text1 && event->type() == QEvent::InputMethod)
        return text1InputMethod(*static_cast<QInputMethodEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

void Form1::formLoad() {
    Text1->setMaxLength(static_cast<int>(kEntryLength));
}

bool Form1::text1KeyPress(const QKeyEvent& event) {
    const std::optional<std::int16_t> typed = typedCharacterCode(event);
    if (!typed)
        return false;
    std::int16_t keyCode = *typed;
    FilterKey(keyCode);
    if (keyCode == 0)
        return true;
    // Ctrl+H types a backspace too, but the box takes only the Backspace key
    // for one.
    if (keyCode == kBackspaceCode && event.key() != Qt::Key_Backspace) {
        QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier,
                            QStringLiteral("\b"));
        QCoreApplication::sendEvent(Text1, &backspace);
        return true;
    }
    return false;
}

// Dead keys, Compose and input methods deliver what they type as a commit
// string rather than a key press. Each character of it goes through the entry
// filter as if typed one by one.
bool Form1::text1InputMethod(const QInputMethodEvent& event) {
    const QString& commit = event.commitString();
    const EntryText kept =
        filterTypedText(std::u16string_view(reinterpret_cast<const char16_t*>(commit.utf16()),
                                            static_cast<std::size_t>(commit.size())));
    if (kept.size() == static_cast<std::size_t>(commit.size()))
        return false;
    QInputMethodEvent filtered(event.preeditString(), event.attributes());
    filtered.setCommitString(fromUnits(kept), event.replacementStart(), event.replacementLength());
    QCoreApplication::sendEvent(Text1, &filtered);
    return true;
}

void Form1::command1Click() {
    BoundCheckWindow window(*this);
    RunCheck(window, language_);
}

void Form1::command2Click() {
    Text1->setText(QString());
    Label1->setSentence(QString());
}

} // namespace tarnwick
