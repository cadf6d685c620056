// The start-up font selection, unit by unit: the record's text and how it is
// read and replaced, the configuration fontconfig makes of it, the
// fingerprint's change detection, the selection policy, where the record
// lives and what earlier versions left there, and the recording kept off the
// window's thread.
#include "cache_folder.h"
#include "configuration.h"
#include "fingerprint.h"
#include "font_selection.h"
#include "form1.h"
#include "record.h"
#include "recorder.h"
#include "selection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <string>

using namespace Qt::StringLiterals;
using namespace tarnwick::fontcache;

namespace {

// Has the length and the lower-case hex letters that a record's fingerprint must have; the rows of
// parseRecord_data break one or the other.
const std::string kFingerprint(64, 'a');

// Gives the bytes the file system calls use for a path, so the helpers can pass it straight to
// lstat, open and the like.
std::string encoded(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Opening for writing empties a file that exists and follows a link to its target. A failed
// QVERIFY here returns from this helper only: the test is marked failed, but its caller goes on.
void writeText(const std::string& path, const std::string& text) {
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
}

// A file's times put back by `seconds`, as an unchanged old file would have.
// (Its change time is now, which only the clock moves.)
void ageBy(const std::string& path, int seconds) {
    // lstat and lutimes act on a link itself. The fonts of FontSystem are links to installed
    // files, whose own times must not be touched.
    struct stat status;
    QCOMPARE(lstat(path.c_str(), &status), 0);
    const timeval times[2] = {{status.st_atime - seconds, 0}, {status.st_mtime - seconds, 0}};
    QCOMPARE(lutimes(path.c_str(), times), 0);
}

// Carries a sum past a whole second into tv_sec: with tv_nsec at 900000000, 200 milliseconds more
// give 1100000000, which becomes one second on and 100000000.
timespec millisecondsFromNow(long milliseconds) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long nanoseconds = now.tv_nsec + milliseconds * 1000000;
    now.tv_sec += nanoseconds / 1000000000 - (nanoseconds < 0 ? 1 : 0);
    now.tv_nsec = (nanoseconds % 1000000000 + 1000000000) % 1000000000;
    return now;
}

std::string systemFont() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// A record as the program writes them, of `files`.
Record recordOf(std::vector<std::string> files, std::vector<std::string> watched = {"/fonts"}) {
    return {kFingerprint, "/etc/fonts/fonts.conf", std::move(files), std::move(watched)};
}

// A system of fonts of the test's own: a fontconfig file, a font folder with
// a folder below it, and the user's configuration folder.
struct FontSystem {
    // Must stay the first member: the paths below are built from it in order of declaration. It is
    // also destroyed last, which removes the whole tree.
    QTemporaryDir scratch;
    std::string root = encoded(scratch.path());
    std::string fonts = root + "/fonts";
    std::string config = root + "/fonts.conf";
    std::string font = fonts + "/deep/er/one.ttf";
    std::string other = fonts + "/other.ttf";
    // Saved by an initialiser, so before the constructor's body puts the test's own values in
    // place.
    QByteArray savedFile = qgetenv("FONTCONFIG_FILE");
    QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");

    // The environment is changed last, when the files it points to exist. From then on fontconfig
    // sees only this tree until the destructor runs, so only one such system may live at a time.
    FontSystem() {
        QDir().mkpath(QString::fromStdString(fonts + "/deep/er"));
        // The cache folder lies in the scratch tree as well, so scanning these fonts leaves the
        // user's fontconfig cache alone.
        writeText(config, "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + fonts + "</dir>" +
                              "<cachedir>" + root + "/fc-cache</cachedir></fontconfig>\n");
        QFile::link(QString::fromStdString(systemFont()), QString::fromStdString(font));
        QFile::link(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"),
                    QString::fromStdString(other));
        qputenv("FONTCONFIG_FILE", QByteArray::fromStdString(config));
        // The folder is named but not made here. A test that needs it to exist makes it before
        // calling age().
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(root + "/user-config"));
    }
    ~FontSystem() {
        restore("FONTCONFIG_FILE", savedFile);
        restore("XDG_CONFIG_HOME", savedConfigHome);
    }
    // qgetenv gives a null array for a variable that was not set and an empty one for a variable
    // set to nothing; testing isNull keeps the two apart.
    static void restore(const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Everything as an unchanged system has it: older than any change made
    // now, whatever the file system clock's tick.
    void age() {
        // To be called once the tree is complete, since adding a file gives its folder a new time.
        // The change times still become now, which is why tests pass Snapshot::take a start
        // slightly in the future.
        for (const std::string& path :
             {root, fonts, fonts + "/deep", fonts + "/deep/er", config, font, other})
            ageBy(path, 10);
    }
};

} // namespace

// Qt Test runs the slots in the order declared and each _data slot before its namesake, once per
// row. The cache home set in initTestCase holds for the whole run, and the last test looks for its
// record there.
class TestFontCache : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void parseRecord_data();
    void parseRecord();
    void formatRecord_data();
    void formatRecord();
    void recordIsTheSystemsConfigurationWithItsFilesOnly();
    void readRegularFile_data();
    void readRegularFile();
    void replaceFile();

    void fingerprint_data();
    void fingerprint();
    void noSnapshotOfWhatChangedSinceTheStart();

    void selectFiles_data();
    void selectFiles();

    void cacheFolderPath_data();
    void cacheFolderPath();
    void ownFolders();
    void earlierVersionsFilesRemoved();

    void recordingLeavesTheWindowFree();

private:
    QTemporaryDir cache_;
};

void TestFontCache::initTestCase() {
    // Set before anything asks for the cache folder, so that neither a record of the user's is
    // found nor one is written over.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache_.path()));
    QVERIFY(!tarnwick::useFontSelection()); // none recorded yet
}

// All but a few rows start from one properly written record and spoil a single thing in it, so
// that a refusal can have only that cause.
void TestFontCache::parseRecord_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    const std::string written =
        *tarnwick::fontcache::formatRecord(recordOf({"/usr/share/fonts/a.ttf", "/b c/d.ttf"}));
    auto row = [](const char* name, const std::string& text, bool valid) {
        QTest::newRow(name) << QByteArray::fromStdString(text) << valid;
    };
    // Works on a copy and replaces the first match only. If `from` is not found, replace throws
    // out_of_range, so a row that no longer fits the record's format fails instead of testing an
    // unspoilt text.
    auto replaced = [&written](std::string_view from, std::string_view to) {
        std::string text = written;
        return text.replace(text.find(from), from.size(), to);
    };
    row("as written", written, true);
    // Watching nothing is allowed, in contrast to the row below whose record selects no file.
    row("no folder watched", *tarnwick::fontcache::formatRecord(recordOf({"/a.ttf"}, {})), true);
    row("empty", "", false);
    row("an earlier format", replaced("selection 3", "selection 2"), false);
    // Drops just the final line break, the least that a write cut short could lose.
    row("last line cut", written.substr(0, written.size() - 1), false);
    row("fingerprint short", replaced(kFingerprint, "abc"), false);
    row("fingerprint in capitals", replaced(kFingerprint, std::string(64, 'A')), false);
    std::string noFile = *tarnwick::fontcache::formatRecord(recordOf({"/a.ttf"}));
    const std::string fileLine = "      <glob>/a.ttf</glob>\n";
    // Takes out the only file but leaves the rest of the text in place, so the record is well
    // formed line by line and still refused.
    row("no file", noFile.erase(noFile.find(fileLine), fileLine.size()), false);
    // The closing tag makes this match the folder's own line, not the file's. The file /b c/d.ttf
    // is then left without the folder that leads to it.
    row("a folder it does not lead to", replaced("<glob>/b c</glob>", "<glob>/etc</glob>"), false);
    row("a relative file", replaced("<glob>/b c/d.ttf", "<glob>b c/d.ttf"), false);
    row("a file a glob of others", replaced("/b c/d.ttf</glob>", "/b c/*.ttf</glob>"), false);
    // The &amp;amp; is one XML knows and must not hide the one after it: &amp;nbsp; belongs to
    // HTML and is not among XML's five predefined entities.
    row("an unknown entity", replaced("/b c/d.ttf", "/b c/&amp;&nbsp;.ttf"), false);
    // An added comment changes nothing for an XML parser, but the record must match what the
    // program writes, line for line.
    row("a line more", replaced("-->\n", "-->\n<!-- and -->\n"), false);
    // Watched folders stand inside an XML comment, where two dashes may not follow each other, so
    // a bare dash is never something the program wrote.
    row("a dash unescaped in a folder", replaced("watch /fonts", "watch /fo-nts"), false);
    row("a bad escape in a folder", replaced("watch /fonts", "watch /fo%ZZnts"), false);
}

void TestFontCache::parseRecord() {
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    const std::optional<Record> record = tarnwick::fontcache::parseRecord(text.toStdString());
    QCOMPARE(record.has_value(), valid);
    // Valid text has one form only: if reading dropped or normalised anything, writing the record
    // again would give a different text.
    if (record) // and it writes back as it was read
        QCOMPARE(tarnwick::fontcache::formatRecord(*record), text.toStdString());
}

void TestFontCache::formatRecord_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("watched");
    QTest::addColumn<bool>("written");
    QTest::newRow("plain") << u"/a.ttf"_s << u"/fonts"_s << true;
    QTest::newRow("spaces and XML's signs")
        << u"/my fonts/a&b<c>\"d'.ttf"_s << u"/my fonts"_s << true;
    // Besides the dashes, the percent sign needs escaping itself: left bare, %41 would come back
    // from reading as the letter A.
    QTest::newRow("what would end a comment, in a folder")
        << u"/a.ttf"_s << u"/fonts--/x-->%41"_s << true;
    QTest::newRow("a line break in a path") << u"/fonts/a\n.ttf"_s << u"/fonts"_s << false;
    QTest::newRow("a line break in a folder") << u"/a.ttf"_s << u"/fonts\n-->"_s << false;
    QTest::newRow("a relative path") << u"a.ttf"_s << u"/fonts"_s << false;
    // The path is written as a glob, so a question mark would select other files as well, such as
    // /fonts/ab.ttf.
    QTest::newRow("a wildcard") << u"/fonts/a?.ttf"_s << u"/fonts"_s << false;
}

// A record that cannot be put into the format gives no text at all. One that can must come back
// equal in every field, not just be readable.
void TestFontCache::formatRecord() {
    QFETCH(QString, file);
    QFETCH(QString, watched);
    QFETCH(bool, written);
    const Record record = recordOf({encoded(file)}, {encoded(watched)});
    const std::optional<std::string> text = tarnwick::fontcache::formatRecord(record);
    QCOMPARE(text.has_value(), written);
    if (text)
        QCOMPARE(tarnwick::fontcache::parseRecord(*text), record);
}

// Loads the same system twice, once plainly and once through a record naming one of its two fonts,
// and compares what fontconfig then holds.
void TestFontCache::recordIsTheSystemsConfigurationWithItsFilesOnly() {
    FontSystem system;
    const Config whole = loadSystemConfiguration();
    QVERIFY(whole && FcConfigBuildFonts(whole.get()));
    // Both linked fonts are there to begin with; without this, the single font found below would
    // not show that the record left one out.
    QCOMPARE(FcConfigGetFonts(whole.get(), FcSetSystem)->nfont, 2);

    Record record = recordOf({system.font});
    // Replaces the fixed path that recordOf fills in, so that the record leads to this test's
    // configuration and not to the machine's.
    record.systemConfiguration = systemConfigurationFile(whole.get());
    QCOMPARE(record.systemConfiguration, system.config);
    const Config selection = loadRecordConfiguration(*tarnwick::fontcache::formatRecord(record));
    QVERIFY(selection && FcConfigBuildFonts(selection.get()));
    const FcFontSet* fonts = FcConfigGetFonts(selection.get(), FcSetSystem);
    QCOMPARE(fonts->nfont, 1);
    QCOMPARE(fileOf(fonts->fonts[0]), system.font);
    // The system's files, and only they, as a plain start reads them.
    QCOMPARE(strings(FcConfigGetConfigFiles(selection.get())),
             strings(FcConfigGetConfigFiles(whole.get())));
}

// The kinds are matched by name in the test itself; "none" matches no branch there, which leaves
// the path missing.
void TestFontCache::readRegularFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("read");
    QTest::newRow("regular file") << u"file"_s << true;
    QTest::newRow("FIFO, which would block a reader") << u"fifo"_s << false;
    QTest::newRow("folder") << u"folder"_s << false;
    QTest::newRow("link to a file") << u"link"_s << false;
    QTest::newRow("larger than a record may be") << u"large"_s << false;
    QTest::newRow("missing") << u"none"_s << false;
}

void TestFontCache::readRegularFile() {
    QFETCH(QString, kind);
    QFETCH(bool, read);
    const QTemporaryDir scratch;
    const std::string path =
        QFile::encodeName(scratch.filePath(QStringLiteral("record"))).toStdString();
    const std::string text = "contents\n";
    if (kind == QLatin1String("file"))
        writeText(path, text);
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(mkfifo(path.c_str(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        QCOMPARE(mkdir(path.c_str(), 0700), 0);
    else if (kind == QLatin1String("link")) {
        // The target exists and could be read, so the refusal is due to the link and not to a
        // dangling one.
        writeText(path + ".target", text);
        QCOMPARE(symlink((path + ".target").c_str(), path.c_str()), 0);
    } else if (kind == QLatin1String("large"))
        writeText(path, std::string(kRecordLimit + 1, 'x'));
    // A plain blocking open of the FIFO would wait for a writer that never comes, so a mistake
    // there shows as a hang rather than a failed comparison.
    const std::optional<std::string> got = tarnwick::fontcache::readRegularFile(path, kRecordLimit);
    QCOMPARE(got.has_value(), read);
    if (got)
        QCOMPARE(*got, text);
}

void TestFontCache::replaceFile() {
    const QTemporaryDir scratch;
    const std::string path = encoded(scratch.filePath(u"record"_s));
    // A record that cannot be written to, such as another user's, is replaced.
    writeText(path, "old\n");
    // Renaming over a file needs write permission on its folder, not on the file, so read-only
    // contents are no obstacle.
    QCOMPARE(chmod(path.c_str(), 0444), 0);
    // A replacement stopped between naming its file and renaming it a while
    // ago, and one that may be under way.
    writeText(path + ".new-1-0", "stopped\n");
    // Age alone tells the two leftovers apart: the one an hour old must go, the one five seconds
    // old must stay because another process may be about to rename it.
    ageBy(path + ".new-1-0", 3600);
    writeText(path + ".new-2-0", "under way\n");
    ageBy(path + ".new-2-0", 5);
    QVERIFY(tarnwick::fontcache::replaceFile(path, "new\n"));
    QCOMPARE(tarnwick::fontcache::readRegularFile(path, 16), std::string("new\n"));
    // The listing is sorted by name. It also shows that the replacement left no working file of
    // its own behind.
    QCOMPARE(QDir(scratch.path()).entryList(QDir::Files),
             (QStringList{u"record"_s, u"record.new-2-0"_s}));
}

// Each row carries the change to make between two snapshots of the same system, and whether the
// fingerprints must then differ. False rows matter as much: noticing too much would throw the
// record away needlessly.
void TestFontCache::fingerprint_data() {
    QTest::addColumn<std::function<void(FontSystem&)>>("change");
    QTest::addColumn<bool>("noticed");
    using Change = std::function<void(FontSystem&)>;
    // Reads the configuration twice with no change between, which shows that a fingerprint is
    // repeatable; the other rows mean nothing without it.
    QTest::newRow("nothing") << Change([](FontSystem&) {}) << false;
    // Only the time of the deepest folder moves, not that of the folders above it, so watching the
    // top font folder would miss this.
    QTest::newRow("a font added to a folder deep below")
        << Change([](FontSystem& system) { writeText(system.fonts + "/deep/er/two.ttf", ""); })
        << true;
    QTest::newRow("a folder added deep below") << Change([](FontSystem& system) {
        QDir().mkdir(QString::fromStdString(system.fonts + "/deep/er/new"));
    }) << true;
    QTest::newRow("the selected file replaced") << Change([](FontSystem& system) {
        // The link has to go first: writing to the path while it is still a link would write to
        // the installed font.
        QFile::remove(QString::fromStdString(system.font));
        writeText(system.font, "");
    }) << true;
    QTest::newRow("the selected file replaced, its time put back")
        << Change([](FontSystem& system) {
               // stat follows the link, so these are the installed file's times. The copy then has
               // the same contents, size and modification time as before, and the change has to be
               // noticed by something else, such as the inode, the change time or the folder.
               struct stat before;
               stat(system.font.c_str(), &before);
               QFile::remove(QString::fromStdString(system.font));
               QFile::copy(QString::fromStdString(systemFont()),
                           QString::fromStdString(system.font));
               const timespec times[2] = {before.st_atim, before.st_mtim};
               utimensat(AT_FDCWD, system.font.c_str(), times, 0);
           })
        << true;
    QTest::newRow("a file beside the configuration")
        << Change([](FontSystem& system) { writeText(system.root + "/other.conf", ""); }) << true;
    // The fontconfig folder does not exist when the first snapshot is taken, so a path's absence
    // has to count as part of the state.
    QTest::newRow("the user's configuration made") << Change([](FontSystem& system) {
        QDir().mkpath(QString::fromStdString(system.root + "/user-config/fontconfig"));
        writeText(system.root + "/user-config/fontconfig/fonts.conf", "");
    }) << true;
    // This changes the time of the user's configuration folder, where many programs keep settings,
    // so that time must not enter the fingerprint.
    QTest::newRow("another program's settings beside the user's font settings")
        << Change([](FontSystem& system) {
               QDir().mkpath(QString::fromStdString(system.root + "/user-config/other"));
           })
        << false;
    // The variable outlives the row, as the environment belongs to the process; the test clears
    // it.
    QTest::newRow("the languages fontconfig prefers")
        << Change([](FontSystem&) { qputenv("FC_LANG", "th"); }) << true;
}

void TestFontCache::fingerprint() {
    QFETCH(std::function<void(FontSystem&)>, change);
    QFETCH(bool, noticed);
    FontSystem system;
    // Made before age(), since adding it renews the time of the folder above. It must exist
    // already so that the row about another program's settings changes what is inside it and does
    // not create it.
    QDir().mkpath(QString::fromStdString(system.root + "/user-config"));
    system.age();
    const std::vector<std::string> files{system.font};

    const Config parsed = loadSystemConfiguration();
    QVERIFY(parsed);
    // The start lies a second ahead because the files were made just now, and take refuses a
    // system that changed after the start.
    const std::optional<Snapshot> before =
        Snapshot::take(parsed.get(), "toolkit", files, millisecondsFromNow(1000));
    QVERIFY(before);
    // The configuration names only the top font folder, so this one is watched only if the folders
    // below were searched.
    QVERIFY(std::find(before->watched().begin(), before->watched().end(),
                      system.fonts + "/deep/er") != before->watched().end());
    change(system);
    // Parsed anew, as a later start of the program would, so that changes to the configuration
    // files and the environment are seen too.
    const Config now = loadSystemConfiguration();
    QVERIFY(now);
    // Looks again at the folders that the first snapshot watched, as a start has them from its
    // record.
    const std::string found =
        Snapshot::retake(now.get(), "toolkit", files, before->watched()).fingerprint();
    // Before the comparison, which returns from the test when it fails and would leave the
    // variable set for the tests that follow.
    qunsetenv("FC_LANG");
    QCOMPARE(found != before->fingerprint(), noticed);
    // And the toolkit, as the program describes it.
    QVERIFY(
        Snapshot::retake(now.get(), "another toolkit", files, before->watched()).fingerprint() !=
        found);
}

// Takes three snapshots of one system: before a font is added, after it with the same start, and
// after it with a later start.
void TestFontCache::noSnapshotOfWhatChangedSinceTheStart() {
    FontSystem system;
    system.age();
    const Config parsed = loadSystemConfiguration();
    QVERIFY(parsed);
    const std::vector<std::string> files{system.font};
    // A start that read its fonts before a font came may not have seen it.
    const timespec started = millisecondsFromNow(1);
    // Shows first that this start time is good for the untouched system, so that the refusal below
    // comes from the new font alone.
    QVERIFY(Snapshot::take(parsed.get(), "toolkit", files, started));
    QTest::qSleep(20); // past the tick of the file system's clock
    writeText(system.fonts + "/deep/er/two.ttf", "");
    QVERIFY(!Snapshot::take(parsed.get(), "toolkit", files, started));
    // The very same files are accepted with a later start: what counts is whether the change came
    // after the start, not the change itself.
    QVERIFY(Snapshot::take(parsed.get(), "toolkit", files, millisecondsFromNow(1000)));
}

// Rows use small numbers for inodes, and equal numbers mean one file under several paths. `mapped`
// and `coverage` name files by those numbers, `selected` by path.
void TestFontCache::selectFiles_data() {
    QTest::addColumn<QStringList>("listed");    // file:inode:face, in fontconfig's order
    QTest::addColumn<QStringList>("asQtLists"); // the files in Qt's order; none: the same
    QTest::addColumn<QList<int>>("mapped");
    QTest::addColumn<QList<int>>("coverage");
    QTest::addColumn<QStringList>("selected");
    const QStringList fonts{u"/a.ttf:1:A:Regular"_s, u"/a-bold.ttf:2:A:Bold"_s,
                            u"/b.ttf:3:B:Regular"_s, u"/c.ttf:4:C:Regular"_s,
                            u"/link-to-a.ttf:1:A:Regular"_s};
    // Fallback files alone select nothing: with no file drawn with, the result is empty although 1
    // and 3 are listed.
    QTest::newRow("nothing drawn with")
        << fonts << QStringList{} << QList<int>{} << QList<int>{1, 3} << QStringList{};
    // Inode 1 brings in family A whole, so the bold face comes along although it was not mapped.
    // Inode 3 adds B, nothing asks for C, and the link is left out as inode 1 is already there
    // under /a.ttf.
    QTest::newRow("the families drawn with and fallen back on, a file by its first path")
        << fonts << QStringList{} << QList<int>{1} << QList<int>{3, 1}
        << QStringList{u"/a.ttf"_s, u"/a-bold.ttf"_s, u"/b.ttf"_s};
    // Inode 0 stands for a file without an identity. It shares its family with the mapped one and
    // still must not be selected.
    QTest::newRow("a file that is gone")
        << QStringList{u"/gone.ttf:0:A:Regular"_s, u"/a.ttf:1:A:Regular"_s} << QStringList{}
        << QList<int>{1} << QList<int>{} << QStringList{u"/a.ttf"_s};
    // Two packages' versions of a face (1 and 2), each with a copy in two
    // folders, and another face in the first of them.
    const QStringList versions{u"/v1/a.ttf:1:A:Regular"_s,     u"/v2/a.ttf:2:A:Regular"_s,
                               u"/copy1/a1.ttf:1:A:Regular"_s, u"/copy1/a2.ttf:2:A:Regular"_s,
                               u"/copy1/b.ttf:3:B:Regular"_s,  u"/copy2/a1.ttf:1:A:Regular"_s,
                               u"/copy2/a2.ttf:2:A:Regular"_s};
    // Qt's list ends with inode 2, and the first paths alone already end with it too, so no
    // further path is needed.
    QTest::newRow("two versions of a face, the one Qt lists last already last")
        << versions
        << QStringList{u"/v1/a.ttf"_s,     u"/copy1/a1.ttf"_s, u"/v2/a.ttf"_s,    u"/copy1/b.ttf"_s,
                       u"/copy2/a1.ttf"_s, u"/copy1/a2.ttf"_s, u"/copy2/a2.ttf"_s}
        << QList<int>{1} << QList<int>{} << QStringList{u"/v1/a.ttf"_s, u"/v2/a.ttf"_s};
    // Here Qt's list ends with inode 1, while the first paths end with 2. A later path of 1
    // restores that order; the one in /copy2 is taken, where /copy1 also holds a face of family B.
    QTest::newRow("two versions of a face, with a later path of the one Qt lists last")
        << versions << QStringList{u"/v1/a.ttf"_s,    u"/v2/a.ttf"_s,     u"/copy1/a2.ttf"_s,
                                   u"/copy1/b.ttf"_s, u"/copy2/a2.ttf"_s, u"/copy1/a1.ttf"_s,
                                   u"/copy2/a1.ttf"_s}
        << QList<int>{1} << QList<int>{}
        << QStringList{u"/v1/a.ttf"_s, u"/v2/a.ttf"_s, u"/copy2/a1.ttf"_s};
    // Inode 3 as a fallback selects /copy1/b.ttf, so that folder is read anyway and its copy of
    // inode 1 serves, without bringing in /copy2.
    QTest::newRow("the same, a later path in a folder read already")
        << versions << QStringList{u"/v1/a.ttf"_s,    u"/v2/a.ttf"_s,     u"/copy1/a2.ttf"_s,
                                   u"/copy1/b.ttf"_s, u"/copy2/a2.ttf"_s, u"/copy1/a1.ttf"_s,
                                   u"/copy2/a1.ttf"_s}
        << QList<int>{1} << QList<int>{3}
        << QStringList{u"/v1/a.ttf"_s, u"/v2/a.ttf"_s, u"/copy1/a1.ttf"_s, u"/copy1/b.ttf"_s};
}

void TestFontCache::selectFiles() {
    QFETCH(QStringList, listed);
    QFETCH(QStringList, asQtLists);
    QFETCH(QList<int>, mapped);
    QFETCH(QList<int>, coverage);
    QFETCH(QStringList, selected);
    // All files are on one device here, so the inode alone tells them apart.
    auto identity = [](int inode) { return FileIdentity{1, static_cast<ino_t>(inode)}; };
    FontLists lists;
    for (const QString& row : listed) {
        const QStringList field = row.split(QLatin1Char(':'));
        const int inode = field[1].toInt();
        // Splits at colons, so a row's paths may not contain one. The last value joins family and
        // style, such as "A Bold", which is how two versions of one face are known to be the same
        // face.
        lists.asFontconfigHolds.push_back(
            {field[0].toStdString(), inode ? std::optional(identity(inode)) : std::nullopt,
             field[2].toStdString(), (field[2] + QLatin1Char(' ') + field[3]).toStdString()});
    }
    lists.asQtLists = lists.asFontconfigHolds;
    if (!asQtLists.isEmpty()) {
        lists.asQtLists.clear();
        for (const QString& file : asQtLists)
            for (const ListedFont& font : lists.asFontconfigHolds)
                if (font.file == file.toStdString())
                    lists.asQtLists.push_back(font);
        // A mistyped path in a row matches no font and would be dropped without a word; the sizes
        // bring that to light.
        QCOMPARE(lists.asQtLists.size(), lists.asFontconfigHolds.size());
    }
    // Sets forget the order of the row, so 3, 1 and 1, 3 ask the same; the order of the result
    // comes from the font lists.
    std::set<FileIdentity> drawn, fallbacks;
    for (const int inode : mapped)
        drawn.insert(identity(inode));
    for (const int inode : coverage)
        fallbacks.insert(identity(inode));
    QStringList got;
    for (const std::string& file : tarnwick::fontcache::selectFiles(lists, drawn, fallbacks))
        got.append(QString::fromStdString(file));
    QCOMPARE(got, selected);
}

// A null array means that the variable is not set at all, and an empty folder in the last column
// that no path is to be had.
void TestFontCache::cacheFolderPath_data() {
    QTest::addColumn<QByteArray>("cacheHome");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("folder");
    const QByteArray unset;
    QTest::newRow("the cache home") << QByteArray("/c") << QByteArray("/h") << u"/c/tarnwick"_s;
    QTest::newRow("a trailing slash") << QByteArray("/c/") << QByteArray("/h") << u"/c/tarnwick"_s;
    // Resolved by the text alone, as none of these folders need exist: the dot and the doubled
    // slash vanish, and d is cancelled by the dots after it.
    QTest::newRow("dots and doubled slashes")
        << QByteArray("/x/./c//d/../") << QByteArray("/h") << u"/x/c/tarnwick"_s;
    QTest::newRow("none: the home's") << unset << QByteArray("/h") << u"/h/.cache/tarnwick"_s;
    // The XDG rules call for absolute paths, so a relative value is passed over and the home
    // folder is used instead.
    QTest::newRow("a relative cache home is none")
        << QByteArray("c") << QByteArray("/h") << u"/h/.cache/tarnwick"_s;
    QTest::newRow("no home at all") << unset << unset << u""_s;
    QTest::newRow("a relative home") << unset << QByteArray("h") << u""_s;
}

void TestFontCache::cacheFolderPath() {
    QFETCH(QByteArray, cacheHome);
    QFETCH(QByteArray, home);
    QFETCH(QString, folder);
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    auto set = [](const char* name, const QByteArray& value) {
        // Keeps a null value as "not set", both for the rows and when the saved values are put
        // back.
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    };
    set("XDG_CACHE_HOME", cacheHome);
    set("HOME", home);
    // Nothing is compared until both variables are restored, as a failed comparison returns at
    // once and recordingLeavesTheWindowFree still needs the cache home of this run.
    const std::optional<std::string> path = tarnwick::fontcache::cacheFolderPath();
    set("XDG_CACHE_HOME", savedCache);
    set("HOME", savedHome);
    // QCOMPARE takes a null and an empty QString as equal, so a missing path matches the empty
    // folder of its row.
    QCOMPARE(path ? QString::fromStdString(*path) : QString(), folder);
}

void TestFontCache::ownFolders() {
    const QTemporaryDir scratch;
    const std::string root = encoded(scratch.path());
    const std::string cache = root + "/a/b/tarnwick";
    // None of the three levels exists yet, so making the folder includes making its parents.
    QVERIFY(tarnwick::fontcache::makeOwnFolder(cache));
    QCOMPARE(QFileInfo(QString::fromStdString(cache)).permissions() & QFile::ReadOther,
             QFile::Permissions{});
    // A cache home, or the program's folder, that is a link to a folder of
    // the user's, as to another disk.
    QCOMPARE(symlink((root + "/a/b").c_str(), (root + "/linked-cache").c_str()), 0);
    QVERIFY(isOwnFolder(root + "/linked-cache/tarnwick"));
    // Now the last part of the path is the link, where above it was a parent.
    QCOMPARE(symlink(cache.c_str(), (root + "/a/linked").c_str()), 0);
    QVERIFY(isOwnFolder(root + "/a/linked"));
    QVERIFY(tarnwick::fontcache::makeOwnFolder(root + "/linked-cache/new/tarnwick"));
    // Looks under the real path, to show that the folder was made behind the link and the link was
    // not replaced.
    QVERIFY(QFileInfo(QString::fromStdString(root + "/a/b/new/tarnwick")).isDir());
    // Skipping returns from the test, so everything below, the final listing included, runs as
    // root only.
    if (geteuid() != 0)
        QSKIP("another user's folders need root to make");
    // Run as root with another user's home (sudo -E), nothing is made there,
    // and nothing there is root's to read or write.
    const std::string theirs = root + "/theirs";
    QCOMPARE(mkdir(theirs.c_str(), 0755), 0);
    // Gives the folder to a user id other than root's 0, so that the caller no longer owns it.
    QCOMPARE(chown(theirs.c_str(), 65534, 65534), 0);
    QVERIFY(!tarnwick::fontcache::makeOwnFolder(theirs + "/.cache/tarnwick"));
    QVERIFY(!QFile::exists(QString::fromStdString(theirs + "/.cache")));
    QCOMPARE(mkdir((theirs + "/tarnwick").c_str(), 0700), 0); // root's, in their folder
    // Owning the folder itself is not enough when the one above it belongs to someone else, who
    // could swap it.
    QVERIFY(!isOwnFolder(theirs + "/tarnwick"));
    QCOMPARE(chown((theirs + "/tarnwick").c_str(), 65534, 65534), 0);
    // The reverse of the case before: the folder is there but belongs to the other user, so it
    // must be refused and not taken over.
    QVERIFY(!tarnwick::fontcache::makeOwnFolder(theirs + "/tarnwick"));
    QCOMPARE(QDir(QString::fromStdString(root)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{u"a"_s, u"linked-cache"_s, u"theirs"_s}));
}

// Runs the removal twice, with one lock held and then released, to show that a folder in use
// survives and is cleared at the next chance.
void TestFontCache::earlierVersionsFilesRemoved() {
    const QTemporaryDir scratch;
    const std::string folder = encoded(scratch.path());
    // Folders of links, each with its lock: one that a running window of an
    // earlier version holds, one that none holds; and the kind before them.
    for (const char* farm : {"/farms/held", "/farms/unheld", "/fonts-1-2.d"}) {
        QDir().mkpath(QString::fromStdString(folder + farm + "/links"));
        writeText(folder + farm + "/lock", "");
        QFile::link(QString::fromStdString(systemFont()),
                    QString::fromStdString(folder + farm + "/links/a.ttf"));
    }
    // A flock belongs to the open file and not to the process, so it stands in the way of an
    // exclusive lock taken through another open, even within this test.
    const int held = open((folder + "/farms/held/lock").c_str(), O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0 && flock(held, LOCK_SH) == 0);
    // The current record shares the beginning of its name with the old fonts-1-2.d, so removal
    // must not go by that alone.
    writeText(folder + "/fonts", "the record\n");
    removeEarlierVersionsFiles(folder);
    QCOMPARE(
        QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        (QStringList{u"farms"_s, u"fonts"_s}));
    // The unheld folder is gone although it lies beside one in use: each is judged by its own
    // lock.
    QCOMPARE(QDir(QString::fromStdString(folder + "/farms"))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{u"held"_s});
    // Closes the only descriptor of that open file, which releases the lock.
    close(held);
    removeEarlierVersionsFiles(folder);
    // With its last folder removed, farms goes as well, and only the record is left.
    QCOMPARE(
        QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList{u"fonts"_s});
    QVERIFY(QFile::exists(QString::fromStdString(systemFont()))); // links removed, not followed
}

void TestFontCache::recordingLeavesTheWindowFree() {
    tarnwick::Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* recorder = new Recorder(form, std::chrono::milliseconds(0));
    // Attached before the paint is asked for, so the signal cannot be missed.
    QSignalSpy finished(recorder, &Recorder::finished);
    form.update(); // the recording starts from a paint
    // The window's thread turns its event loop while the worker records: a
    // timer of no delay fires between the start and the end.
    int turns = 0;
    qint64 longestGapNs = 0;
    QElapsedTimer sinceLastTurn;
    QTimer tick;
    tick.setInterval(0);
    // Captures the counters by reference. They are declared before the timer and so outlive it.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // The first turn has no turn before it to measure from.
        if (sinceLastTurn.isValid())
            longestGapNs = std::max(longestGapNs, sinceLastTurn.nsecsElapsed());
        sinceLastTurn.start();
        ++turns;
    });
    QTimer::singleShot(0, &tick, qOverload<>(&QTimer::start));
    // Runs the event loop until the signal comes, so paints and timer events are handled only from
    // here on. It gives up after 30 seconds.
    QVERIFY(finished.wait(30000));
    // The signal's first argument says whether the recording succeeded; the signal alone only says
    // that it ended.
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(turns > 1);
    qInfo("event loop turned %d times while recording; longest gap %.1f ms", turns,
          static_cast<double>(longestGapNs) / 1e6);
    const std::string record = encoded(cache_.path()) + "/tarnwick/fonts";
    // A missing or unreadable record becomes an empty text, which parseRecord refuses, so this one
    // check covers both that the file was written and that it is valid.
    QVERIFY(tarnwick::fontcache::parseRecord(
        tarnwick::fontcache::readRegularFile(record, kRecordLimit).value_or("")));
}

QTEST_MAIN(TestFontCache)
#include "tst_font_cache.moc"
