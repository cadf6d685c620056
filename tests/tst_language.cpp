// Which language the window takes: the rule on lists as each platform gives
// them, and on Linux the whole way from the environment a desktop sets, in a
// process of its own per row (Qt reads the environment at start), to the
// texts, Qt's own translations and the locale screen readers are told of.
#include "desktop_language.h"
#include "language_choice.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// main compares its first argument with this, and desktopSettings passes it to the same
// executable, so one binary serves as both test and child.
constexpr char kChildFlag[] = "--report-language";

// The size is passed along with the pointer, so the code needs no terminating NUL.
QString codeOf(const tarnwick::texts::Texts& language) {
    return QString::fromLatin1(language.language.data(), qsizetype(language.language.size()));
}

// In the child: the language chosen, the locale made the default, and Qt's
// own word for the entry's Paste, each on a line.
int reportLanguage(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const tarnwick::texts::Texts& language = tarnwick::useDesktopLanguage();
    // Each of the three lines ends in a newline, which the parent counts on when it splits the
    // report. A default-constructed QLocale is the process's default locale, so its name shows
    // whether that default was changed.
    std::printf("%s\n%s\n%s\n", qPrintable(codeOf(language)), qPrintable(QLocale().bcp47Name()),
                qPrintable(QCoreApplication::translate("QLineEdit", "&Paste")));
    return 0;
}

} // namespace

// QtTest runs each slot once per row of the _data slot that shares its name. The first pair calls
// languageOfList in this process; the second pair starts a child process for each row.
class TestLanguage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void preferenceList_data();
    void preferenceList();
    void desktopSettings_data();
    void desktopSettings();
};

void TestLanguage::preferenceList_data() {
    QTest::addColumn<QStringList>("preferences");
    QTest::addColumn<QString>("language");

    QTest::newRow("empty") << QStringList{} << u"en"_s;
    QTest::newRow("French, Canada") << QStringList{u"fr-CA"_s} << u"fr"_s;
    // Case is ignored, an underscore separates the region just as a hyphen does, and the encoding
    // and modifier after it do not count.
    QTest::newRow("French, any region or form") << QStringList{u"FR_be.UTF-8@euro"_s} << u"fr"_s;
    QTest::newRow("English before French") << QStringList{u"en-CA"_s, u"fr-CA"_s} << u"en"_s;
    QTest::newRow("an unknown language before French")
        << QStringList{u"de-DE"_s, u"de"_s, u"fr"_s} << u"fr"_s;
    QTest::newRow("unknown languages only") << QStringList{u"de-DE"_s, u"ja"_s} << u"en"_s;
    // C and POSIX end the search: French comes next in the list, yet the answer is English. An
    // unknown language such as de is passed over instead.
    QTest::newRow("C stands for English") << QStringList{u"C"_s, u"fr"_s} << u"en"_s;
    QTest::newRow("POSIX stands for English") << QStringList{u"POSIX"_s, u"fr"_s} << u"en"_s;
    // The language part has to match as a whole, so fra, f, an empty string and an empty part
    // before a hyphen all miss, and the list falls back to English.
    QTest::newRow("a code that only starts like one")
        << QStringList{u"fra"_s, u"f"_s, u""_s, u"-fr"_s} << u"en"_s;
}

void TestLanguage::preferenceList() {
    QFETCH(QStringList, preferences);
    QFETCH(QString, language);
    QCOMPARE(codeOf(tarnwick::languageOfList(preferences)), language);
}

void TestLanguage::desktopSettings_data() {
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("language");

    // Each setting is written as NAME=value and taken apart again in desktopSettings.
    const auto row = [](const char* name, QStringList environment, const char* language) {
        QTest::newRow(name) << environment << QString::fromLatin1(language);
    };
    row("nothing set", {}, "en");
    row("LANG=C.UTF-8", {u"LANG=C.UTF-8"_s}, "en");
    row("LANG=POSIX", {u"LANG=POSIX"_s}, "en");
    row("LANG=en_CA.UTF-8", {u"LANG=en_CA.UTF-8"_s}, "en");
    row("LANG=fr_CA.UTF-8", {u"LANG=fr_CA.UTF-8"_s}, "fr");
    row("LANG=fr_FR.UTF-8", {u"LANG=fr_FR.UTF-8"_s}, "fr");
    row("LANG=fr_BE.UTF-8", {u"LANG=fr_BE.UTF-8"_s}, "fr");
    row("LANG=de_DE.UTF-8", {u"LANG=de_DE.UTF-8"_s}, "en");
    row("LANG of a language nobody has", {u"LANG=xx_YY.UTF-8"_s}, "en");
    // LANGUAGE is a colon-separated list in order of preference and comes before LANG. In the next
    // row de has no texts, so the second choice, fr, is taken.
    row("LANGUAGE=en:fr over LANG=fr_CA", {u"LANGUAGE=en:fr"_s, u"LANG=fr_CA.UTF-8"_s}, "en");
    row("LANGUAGE=de:fr, LANG=de_DE", {u"LANGUAGE=de:fr"_s, u"LANG=de_DE.UTF-8"_s}, "fr");
    row("LC_ALL over LANG", {u"LC_ALL=fr_CA.UTF-8"_s, u"LANG=en_CA.UTF-8"_s}, "fr");
    row("LC_MESSAGES over LANG", {u"LC_MESSAGES=fr_CA.UTF-8"_s, u"LANG=en_CA.UTF-8"_s}, "fr");
}

void TestLanguage::desktopSettings() {
    QFETCH(QStringList, environment);
    QFETCH(QString, language);

    // The child keeps the rest of the environment, such as search paths, but loses the four
    // language variables, so the tester's own desktop cannot alter a row.
    QProcessEnvironment settings = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        settings.remove(QString::fromLatin1(name));
    // The value is everything after the first equals sign, so further equals signs would stay in
    // it.
    for (const QString& setting : environment)
        settings.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    QProcess child;
    child.setProcessEnvironment(settings);
    // Standard output carries the report alone; warnings from the child go straight to the test's
    // own error stream.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildFlag)});
    QVERIFY(child.waitForFinished(30'000));
    QCOMPARE(child.exitCode(), 0);
    const QStringList report = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n');
    // Three lines, each ended by a newline, split into four parts with the last one empty. The
    // check also guards the indexing below.
    QCOMPARE(report.size(), 4);
    QCOMPARE(report[0], language);
    // Screen readers switch voice by this.
    QCOMPARE(report[1].section(u'-', 0, 0), language);
    // The entry's context menu speaks the window's language too.
    if (language == u"en"_s)
        QCOMPARE(report[2], u"&Paste"_s);
    else
        QVERIFY2(report[2] != u"&Paste"_s, "Qt's own texts are not translated");
}

int main(int argc, char* argv[]) {
    // The child branches off before any application object exists here, because reportLanguage
    // makes its own and a process may have only one.
    if (argc > 1 && std::strcmp(argv[1], kChildFlag) == 0)
        return reportLanguage(argc, argv);
    QCoreApplication app(argc, argv);
    TestLanguage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_language.moc"
