// The window keeps its proportions at every scale and font DPI, in every
// language: with Qt's scaling on or off, at QT_SCALE_FACTOR 1 to 2 and Xft.dpi
// 96 to 192, every control and the widest verdict lie inside the client area,
// the verdict as drawn ends at least as far inside the right-hand edge as the
// English one does, and the fonts keep their size against the controls. Each
// row starts the window in a process of its own on the X display (the DPI is
// read at start-up), in the language its LANGUAGE asks for, and reads it there.
#include "desktop_language.h"
#include "form1.h"
#include "sin_check.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

constexpr char kChildFlag[] = "--window-in-this-process";

// The widest sentence nine numeric characters give.
const QString kWidestEntry = u"000000000"_s;

QString fromUnits(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// How far inside the window's right-hand edge the result line's text ends,
// as drawn: the last column, in the line's band, that is not the background.
int drawnMargin(QWidget& form, const QLabel& line) {
    const QImage drawn = form.grab().toImage();
    const double ratio = drawn.devicePixelRatio();
    const int top = int(line.geometry().top() * ratio);
    const int bottom = int((line.geometry().bottom() + 1) * ratio);
    const QRgb background = drawn.pixel(drawn.width() - 1, top);
    for (int x = drawn.width() - 1; x >= 0; --x)
        for (int y = top; y < bottom && y < drawn.height(); ++y)
            if (drawn.pixel(x, y) != background)
                return int((drawn.width() - 1 - x) / ratio);
    return form.width();
}

// The English window's drawn margin with the widest verdict, at this DPI.
int englishMargin() {
    tarnwick::Form1 english;
    english.show();
    if (!QTest::qWaitForWindowExposed(&english))
        return -1;
    english.findChild<QLineEdit*>(u"Text1"_s)->setText(kWidestEntry);
    english.findChild<QPushButton*>(u"Command1"_s)->click();
    return drawnMargin(english, *english.findChild<QLabel*>(u"Label1"_s));
}

// What a text box's height is to its font's pixel size in the geometry table:
// 615 twips against 15 points.
constexpr double kEntryToFont = (615.0 / 1440.0) / (15.0 / 72.0);

// Opens the window, checks the widest verdict, and reports every fault it
// finds on standard output. Returns the number of faults.
int checkWindowHere(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const tarnwick::texts::Texts& language = tarnwick::useDesktopLanguage();
    const int smallestMargin = englishMargin();
    tarnwick::Form1 form(language);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::puts("the window was never shown");
        return 1;
    }
    auto* entry = form.findChild<QLineEdit*>(u"Text1"_s);
    entry->setText(kWidestEntry);
    form.findChild<QPushButton*>(u"Command1"_s)->click();

    int faults = 0;
    auto fault = [&](const QString& what) {
        std::puts(qPrintable(what));
        ++faults;
    };
    const QRect client = form.rect();
    std::printf("logical DPI %d, device pixel ratio %.2f, client %dx%d\n", form.logicalDpiY(),
                form.devicePixelRatioF(), client.width(), client.height());
    for (const QWidget* control : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QRect box = control->geometry();
        // The version label's box reaches past the window's edge by design;
        // what must lie inside, for a label, is its text.
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            const QSize text = QFontMetrics(label->font()).size(0, label->text());
            box = QStyle::alignedRect(label->layoutDirection(), label->alignment(), text,
                                      label->contentsRect())
                      .translated(box.topLeft());
        }
        if (!client.contains(box))
            fault(u"%1 at %2,%3 %4x%5 lies outside the client area"_s.arg(control->objectName())
                      .arg(box.x())
                      .arg(box.y())
                      .arg(box.width())
                      .arg(box.height()));
    }
    auto* verdict = form.findChild<QLabel*>(u"Label1"_s);
    const QFontMetrics verdictMetrics(verdict->font());
    const QString widest = fromUnits(tarnwick::VerdictSentence(
        kWidestEntry.toStdU16String(), tarnwick::Verdict::Invalid, language));
    if (verdict->text() != widest)
        fault(u"verdict: "_s + verdict->text());
    const int margin = drawnMargin(form, *verdict);
    std::printf("%s: the verdict ends %d px inside the right-hand edge; English, %d px\n",
                language.language.data(), margin, smallestMargin);
    if (margin < smallestMargin)
        fault(u"the verdict ends closer to the edge than the English one"_s);
    if (verdict->width() < verdictMetrics.horizontalAdvance(verdict->text()))
        fault(u"the verdict is cut off"_s);
    std::printf("verdict %d px wide, right edge at %d\n", verdict->width(),
                verdict->geometry().right());

    for (const auto* button : form.findChildren<QPushButton*>())
        if (QFontMetrics(button->font()).horizontalAdvance(button->text()) > button->width())
            fault(button->text() + u" does not fit its button"_s);
    if (QFontMetrics(entry->font()).horizontalAdvance(kWidestEntry) > entry->width())
        fault(u"nine digits do not fit the entry box"_s);
    const double entryToFont = entry->height() / double(QFontInfo(entry->font()).pixelSize());
    if (qAbs(entryToFont - kEntryToFont) > 0.2)
        fault(u"the entry box is %1 times its font's size, not %2"_s.arg(entryToFont)
                  .arg(kEntryToFont));
    return faults;
}

} // namespace

class TestScaling : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scaling_data();
    void scaling();
};

void TestScaling::scaling_data() {
    QTest::addColumn<QString>("language");    // the LANGUAGE that asks for it
    QTest::addColumn<QString>("scaleFactor"); // empty: not set
    QTest::addColumn<int>("fontDpi");
    QTest::addColumn<bool>("qtScaling");

    for (const tarnwick::texts::Texts& texts : tarnwick::texts::kLanguages) {
        const QString language =
            QString::fromLatin1(texts.language.data(), qsizetype(texts.language.size()));
        const char* code = texts.language.data();
        for (const char* factor : {"1", "1.25", "1.5", "2"})
            QTest::addRow("%s, QT_SCALE_FACTOR %s", code, factor)
                << language << QString::fromLatin1(factor) << 96 << true;
        for (int dpi : {96, 120, 144, 192}) {
            QTest::addRow("%s, Xft.dpi %d, Qt scaling on", code, dpi)
                << language << QString() << dpi << true;
            QTest::addRow("%s, Xft.dpi %d, Qt scaling off", code, dpi)
                << language << QString() << dpi << false;
        }
    }
}

void TestScaling::scaling() {
    QFETCH(QString, language);
    QFETCH(QString, scaleFactor);
    QFETCH(int, fontDpi);
    QFETCH(bool, qtScaling);

    QProcess xrdb;
    xrdb.start(u"xrdb"_s, {u"-merge"_s});
    xrdb.write(u"Xft.dpi: %1\n"_s.arg(fontDpi).toLatin1());
    xrdb.closeWriteChannel();
    QVERIFY2(xrdb.waitForFinished() && xrdb.exitCode() == 0, "xrdb (x11-xserver-utils) failed");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.remove(u"QT_SCALE_FACTOR"_s);
    if (!scaleFactor.isEmpty())
        environment.insert(u"QT_SCALE_FACTOR"_s, scaleFactor);
    environment.insert(u"QT_ENABLE_HIGHDPI_SCALING"_s, qtScaling ? u"1"_s : u"0"_s);
    environment.insert(u"LANGUAGE"_s, language);
    QProcess window;
    window.setProcessEnvironment(environment);
    window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    window.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildFlag)});
    QVERIFY(window.waitForFinished(30'000));
    const QString report = QString::fromLocal8Bit(window.readAllStandardOutput()).trimmed();
    qInfo("%s", qPrintable(report));
    QVERIFY2(window.exitStatus() == QProcess::NormalExit && window.exitCode() == 0,
             qPrintable(report));
}

int main(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], kChildFlag) == 0)
        return checkWindowHere(argc, argv) == 0 ? 0 : 1;
    QCoreApplication app(argc, argv);
    TestScaling test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaling.moc"
