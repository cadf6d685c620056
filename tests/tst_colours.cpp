// Every text of the window reads on its background (WCAG AA, 4.5:1) under the
// colour scheme the test runs in, and after the scheme changes while the
// window is open. CTest runs it under a light scheme and under real dark ones
// (qt6ct, the GTK theme); TARNWICK_SCHEME says which the run expects.
#include "contrast.h"
#include "form1.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using tarnwick::Form1;

namespace {

tarnwick::form1::Rgb toRgb(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return {static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
            static_cast<std::uint8_t>(rgb.blue())};
}

double contrast(const QColor& text, const QColor& background) {
    return tarnwick::form1::contrastRatio(toRgb(text), toRgb(background));
}

bool isDark(const QPalette& scheme) {
    return tarnwick::form1::relativeLuminance(toRgb(scheme.color(QPalette::WindowText))) > 0.5;
}

// A dark scheme such as a desktop would switch to while the window is open.
QPalette darkScheme() {
    QPalette dark(QColor(53, 53, 53), QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, QColor(238, 238, 238));
    dark.setColor(QPalette::Text, QColor(252, 252, 252));
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::ButtonText, QColor(238, 238, 238));
    dark.setColor(QPalette::Highlight, QColor(61, 174, 233));
    dark.setColor(QPalette::HighlightedText, QColor(252, 252, 252));
    return dark;
}

} // namespace

class TestColours : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void schemeIsTheExpectedOne();
    void textsRead_data();
    void textsRead();
    void lightSchemeUnchanged();
    void schemeChangesWhileOpen();

private:
    // Each text of the window with the colours it is drawn in.
    struct Drawn {
        QString what;
        QColor text;
        QColor background;
    };
    QList<Drawn> drawnTexts() const;

    std::unique_ptr<Form1> form;
};

void TestColours::init() {
    form = std::make_unique<Form1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->findChild<QLineEdit*>(u"Text1"_s)->setText(u"123456782"_s);
    form->findChild<QPushButton*>(u"Command1"_s)->click();
}

void TestColours::cleanup() {
    form.reset();
}

QList<TestColours::Drawn> TestColours::drawnTexts() const {
    QList<Drawn> drawn;
    for (const char* name : {"Label1", "Label2", "Label3", "Label4"}) {
        const auto* label = form->findChild<QLabel*>(QLatin1String(name));
        const QPalette& palette = label->palette();
        drawn.append({QLatin1String(name), palette.color(QPalette::WindowText),
                      form->palette().color(QPalette::Window)});
    }
    const QPalette& entry = form->findChild<QLineEdit*>(u"Text1"_s)->palette();
    drawn.append({u"Text1"_s, entry.color(QPalette::Text), entry.color(QPalette::Base)});
    drawn.append({u"Text1 selection"_s, entry.color(QPalette::HighlightedText),
                  entry.color(QPalette::Highlight)});
    for (const char* name : {"Command1", "Command2"}) {
        const QPalette& button = form->findChild<QPushButton*>(QLatin1String(name))->palette();
        drawn.append({QLatin1String(name), button.color(QPalette::ButtonText),
                      button.color(QPalette::Button)});
    }
    return drawn;
}

void TestColours::schemeIsTheExpectedOne() {
    // A dark run that fell back to a light scheme would test nothing.
    const bool expectDark = qEnvironmentVariable("TARNWICK_SCHEME") == u"dark"_s;
    QCOMPARE(isDark(QApplication::palette()), expectDark);
}

void TestColours::textsRead_data() {
    QTest::addColumn<QString>("what");
    for (const char* what : {"Label1", "Label2", "Label3", "Label4", "Text1", "Text1 selection",
                             "Command1", "Command2"})
        QTest::newRow(what) << QString::fromLatin1(what);
}

void TestColours::textsRead() {
    QFETCH(QString, what);
    const QList<Drawn> drawn = drawnTexts();
    const auto text = std::find_if(drawn.begin(), drawn.end(),
                                   [&](const Drawn& each) { return each.what == what; });
    QVERIFY(text != drawn.end());
    {
        const double ratio = contrast(text->text, text->background);
        qInfo("%s: %s on %s, %.2f:1", qPrintable(what), qPrintable(text->text.name()),
              qPrintable(text->background.name()), ratio);
        QVERIFY2(ratio >= tarnwick::form1::kReadableContrast,
                 qPrintable(u"%1:1"_s.arg(ratio, 0, 'f', 2)));
    }
}

void TestColours::lightSchemeUnchanged() {
    const QPalette scheme = QApplication::palette();
    if (isDark(scheme))
        QSKIP("a dark scheme");
    // Under a light scheme every text keeps the scheme's own colour.
    for (const char* name : {"Label1", "Label2", "Label3", "Label4"})
        QCOMPARE(
            form->findChild<QLabel*>(QLatin1String(name))->palette().color(QPalette::WindowText),
            scheme.color(QPalette::WindowText));
    const QPalette& entry = form->findChild<QLineEdit*>(u"Text1"_s)->palette();
    QCOMPARE(entry.color(QPalette::Text), scheme.color(QPalette::Text));
    QCOMPARE(entry.color(QPalette::Highlight), scheme.color(QPalette::Highlight));
}

void TestColours::schemeChangesWhileOpen() {
    const QPalette original = QApplication::palette();
    const QList<Drawn> before = drawnTexts();
    for (const QPalette& scheme : {darkScheme(), original}) {
        QApplication::setPalette(scheme);
        for (const Drawn& text : drawnTexts())
            QVERIFY2(contrast(text.text, text.background) >= tarnwick::form1::kReadableContrast,
                     qPrintable(text.what));
    }
    // Back to where it began, colours and all.
    const QList<Drawn> after = drawnTexts();
    for (qsizetype i = 0; i < before.size(); ++i)
        QCOMPARE(after[i].text, before[i].text);
}

QTEST_MAIN(TestColours)
#include "tst_colours.moc"
