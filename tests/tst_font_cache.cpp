// The start-up font cache, unit by unit: the record's text and how it is
// read, the fingerprint's change detection, a farm's lifetime, the selection
// policy, where the cache lives, and the recording kept off the window's
// thread.
#include "cache_folder.h"
#include "configuration.h"
#include "farm.h"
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

#include <functional>
#include <string>

using namespace Qt::StringLiterals;
using namespace tarnwick::fontcache;

namespace {

// Has the shape that the parser accepts for a fingerprint: 64 characters, where the same length in
// capitals is refused.
const std::string kFingerprint(64, 'a');
const std::string kFarm(32, '0');

// The lines that a valid record begins with. It ends with a line break, so a row can append its
// file and watch lines directly.
std::string header() {
    return "Tarnwick font selection 2\n" + kFingerprint + "\nfarm " + kFarm + "\n";
}

// Replaces what the file held before. It returns nothing because QVERIFY leaves a function with a
// plain return; a failure in here marks the test as failed but ends only this helper.
void writeText(const std::string& path, const std::string& text) {
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
}

// A file's time put back by `seconds`, as an unchanged old file would have.
void ageBy(const std::string& path, int seconds) {
    // lstat and lutimes act on a symbolic link itself, not on the file it leads to, so a system
    // font behind a link keeps its times.
    struct stat status;
    QCOMPARE(lstat(path.c_str(), &status), 0);
    const timeval times[2] = {{status.st_atime - seconds, 0}, {status.st_mtime - seconds, 0}};
    QCOMPARE(lutimes(path.c_str(), times), 0);
}

// The tests that make a farm or a link need a real font, so this file must be installed on the
// test machine.
std::string systemFont() {
    return QFile::encodeName(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
        .toStdString();
}

// Another program's hold on a farm, or its lock on one it is removing.
class OtherProgram {
public:
    // A flock lock belongs to the open file description, so this separate open conflicts with the
    // locks of the tested code although both are in one process. LOCK_NB keeps the test from
    // hanging where the lock is already taken.
    OtherProgram(const std::string& farm, int operation)
        : fd_(open((farm + "/lock").c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ >= 0)
            flock(fd_, operation | LOCK_NB);
    }
    // Closing the descriptor drops the lock, so an object of this class must be a named variable
    // that lives until the checks relying on the lock are done.
    ~OtherProgram() {
        if (fd_ >= 0)
            close(fd_);
    }
    // A copy would close the same descriptor a second time, and release the lock while the other
    // object still counts on it.
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

private:
    int fd_;
};

// A system of fonts of the test's own: a fontconfig file, a font folder with
// a folder below it, and the user's configuration folder.
struct FontSystem {
    // The order of the members matters: each path is built from the ones above it, and the folder
    // must exist first. On destruction the environment is put back before this folder is removed.
    QTemporaryDir scratch;
    std::string root = QFile::encodeName(scratch.path()).toStdString();
    std::string fonts = root + "/fonts";
    std::string config = root + "/fonts.conf";
    std::string font = fonts + "/deep/er/one.ttf";
    // Saved by the member initialisers, so before the constructor's body sets the variables. A
    // variable that is not set gives a null array, which restore tells from an empty one.
    QByteArray savedFile = qgetenv("FONTCONFIG_FILE");
    QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");

    // Lays out the files first and points the environment at them last. The user's configuration
    // folder is named but not made, so that a test can make it appear later.
    FontSystem() {
        QDir().mkpath(QString::fromStdString(fonts + "/deep/er"));
        // Only the top font folder is named here, so the folders below it have to be found by
        // walking down. The cache folder keeps fontconfig from writing outside the scratch folder.
        writeText(config, "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + fonts + "</dir>" +
                              "<cachedir>" + root + "/fc-cache</cachedir></fontconfig>\n");
        QFile::link(QString::fromStdString(systemFont()), QString::fromStdString(font));
        qputenv("FONTCONFIG_FILE", QByteArray::fromStdString(config));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(root + "/user-config"));
    }
    ~FontSystem() {
        restore("FONTCONFIG_FILE", savedFile);
        restore("XDG_CONFIG_HOME", savedConfigHome);
    }
    // Unsets a variable that was not set before, since leaving it set to an empty text would be a
    // different state for the tests that follow.
    static void restore(const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
};

} // namespace

// Qt Test runs initTestCase first and then the slots in the order declared, each once for every
// row that its _data slot adds. The tests share the process environment, so one that changes a
// variable has to put it back before the next runs.
class TestFontCache : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void parseRecord_data();
    void parseRecord();
    void formatRecord_data();
    void formatRecord();
    void readRegularFile_data();
    void readRegularFile();
    void replaceFile();

    void fingerprint_data();
    void fingerprint();

    void farmLifetime();
    void farmReusedWithoutRescan();
    void linksHold_data();
    void linksHold();

    void selectFiles_data();
    void selectFiles();

    void cacheFolderPath_data();
    void cacheFolderPath();
    void makeOwnFolder();

    void recordingLeavesTheWindowFree();

private:
    // Lasts as long as the test object, since XDG_CACHE_HOME points here from initTestCase on and
    // the last test looks here for the record it made.
    QTemporaryDir cache_;
};

void TestFontCache::initTestCase() {
    // What the selection depends on is taken as the program does, before any
    // font is loaded, with a cache of the test's own.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache_.path()));
    // False is the right answer here: the new cache folder holds no record yet, so there is no
    // selection to use.
    QVERIFY(!tarnwick::useFontSelection());
}

// Each invalid row departs from a whole record in a way that must make the parser refuse the
// record as a whole, not skip the line.
void TestFontCache::parseRecord_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    const std::string files = "file /usr/share/fonts/a.ttf\nfile /b c.ttf\n";
    // Takes std::string so that the rows can be put together with +, and converts to the byte
    // array that the column is declared with. A type that differs from its column's would stop the
    // test.
    auto row = [](const char* name, const std::string& text, bool valid) {
        QTest::newRow(name) << QByteArray::fromStdString(text) << valid;
    };
    row("whole", header() + files + "watch /usr/share/fonts\n", true);
    row("no folder watched", header() + files, true);
    row("empty", "", false);
    row("an earlier format", "Tarnwick font selection 1\n" + kFingerprint + "\n" + files, false);
    // Cuts off just the final line break. The last path still looks complete, but without its line
    // break the parser cannot know that, so a record cut short in writing is refused.
    row("last line cut", (header() + files).substr(0, header().size() + files.size() - 1), false);
    row("fingerprint short", "Tarnwick font selection 2\nabc\nfarm " + kFarm + "\n" + files, false);
    row("fingerprint in capitals",
        "Tarnwick font selection 2\n" + std::string(64, 'A') + "\nfarm " + kFarm + "\n" + files,
        false);
    row("no farm", "Tarnwick font selection 2\n" + kFingerprint + "\n" + files, false);
    // The farm must be a bare name, because it is joined to the farms' folder; a path such as this
    // one would lead out of it.
    row("farm a path", "Tarnwick font selection 2\n" + kFingerprint + "\nfarm ../../etc\n" + files,
        false);
    row("two farms", header() + "farm " + kFarm + "\n" + files, false);
    row("no file", header() + "watch /usr/share/fonts\n", false);
    row("relative file", header() + "file fonts/a.ttf\n", false);
    row("empty file", header() + "file \n", false);
    row("unknown line", header() + files + "size 12\n", false);
    row("blank line", header() + files + "\n", false);
    // Only the line feed ends a line. The carriage return stays in the path, and the round trip in
    // parseRecord shows that it is not lost.
    row("a carriage return, part of a name", header() + "file /a.ttf\r\n", true);
}

void TestFontCache::parseRecord() {
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    // The full name is needed because the slot of the same name hides the function inside this
    // class. The same holds for the other tests named after what they test.
    const std::optional<Record> record = tarnwick::fontcache::parseRecord(text.toStdString());
    QCOMPARE(record.has_value(), valid);
    if (record) // and it writes back as it was read
        QCOMPARE(tarnwick::fontcache::formatRecord(*record), text.toStdString());
}

// What the writer must refuse are records that the parser would refuse or read differently.
void TestFontCache::formatRecord_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("farm");
    QTest::addColumn<bool>("written");
    QTest::newRow("plain") << u"/a.ttf"_s << QString::fromStdString(kFarm) << true;
    QTest::newRow("spaces and signs")
        << u"/my fonts/a&b<c>.ttf"_s << QString::fromStdString(kFarm) << true;
    // Written as it is, this one path would come back as two file lines, /fonts/a and /etc/passwd,
    // so the writer must give no text at all.
    QTest::newRow("a line break in a path")
        << u"/fonts/a\nfile /etc/passwd"_s << QString::fromStdString(kFarm) << false;
    QTest::newRow("relative path") << u"a.ttf"_s << QString::fromStdString(kFarm) << false;
    QTest::newRow("farm not a name") << u"/a.ttf"_s << u"../x"_s << false;
}

void TestFontCache::formatRecord() {
    QFETCH(QString, file);
    QFETCH(QString, farm);
    QFETCH(bool, written);
    // The fields are the fingerprint, the farm's name, the font files and the watched folders. The
    // row varies only the farm and the one file.
    const Record record{kFingerprint, farm.toStdString(), {file.toStdString()}, {"/fonts"}};
    const std::optional<std::string> text = tarnwick::fontcache::formatRecord(record);
    QCOMPARE(text.has_value(), written);
    // Reading the text back must give an equal record, so nothing may be lost or altered on the
    // way, such as the spaces and signs in a path.
    if (text)
        QCOMPARE(tarnwick::fontcache::parseRecord(*text), record);
}

// Only a regular file within the limit may be read. The other kinds must give no text, and must do
// so without waiting.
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
    // The path is only a name so far. Each branch below makes the kind of entry the row asks for,
    // and "none" matches no branch, so nothing is there to read.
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
        // The target has the same contents as the regular file row, so the link itself is the only
        // reason for the read to fail.
        writeText(path + ".target", text);
        QCOMPARE(symlink((path + ".target").c_str(), path.c_str()), 0);
    } else if (kind == QLatin1String("large"))
        writeText(path, std::string(kRecordLimit + 1, 'x'));
    // The large file is one byte over this limit, so an off-by-one in the size check would let it
    // through and fail the row.
    const std::optional<std::string> got = tarnwick::fontcache::readRegularFile(path, kRecordLimit);
    QCOMPARE(got.has_value(), read);
    if (got)
        QCOMPARE(*got, text);
}

void TestFontCache::replaceFile() {
    const QTemporaryDir scratch;
    const std::string path =
        QFile::encodeName(scratch.filePath(QStringLiteral("record"))).toStdString();
    // A record that cannot be written to, such as another user's, is replaced.
    writeText(path, "old\n");
    // Takes away write permission from the file but not from its folder. Opening the old file for
    // writing would fail for an ordinary user, while putting a new file in its place needs only
    // the folder.
    QCOMPARE(chmod(path.c_str(), 0444), 0);
    QVERIFY(tarnwick::fontcache::replaceFile(path, "new\n"));
    // The limit of 16 bytes is ample for the four expected, and would still let leftovers of a
    // longer old text show up.
    QCOMPARE(tarnwick::fontcache::readRegularFile(path, 16), std::string("new\n"));
    // Nothing else may be left in the folder, such as a temporary file used on the way.
    QCOMPARE(QDir(scratch.path()).entryList(QDir::Files), QStringList{u"record"_s});
}

// Each row holds a change to run later, between the recorded fingerprint and the new one, on the
// FontSystem that the test makes for that row.
void TestFontCache::fingerprint_data() {
    QTest::addColumn<std::function<void(FontSystem&)>>("change");
    QTest::addColumn<bool>("noticed");
    using Change = std::function<void(FontSystem&)>;
    // Without this row, a fingerprint that differed on every call would pass all the others.
    QTest::newRow("nothing") << Change([](FontSystem&) {}) << false;
    // An empty file is enough: the new name alone changes the folder's modification time, and the
    // font's contents do not come into it.
    QTest::newRow("a font added to a folder deep below")
        << Change([](FontSystem& system) { writeText(system.fonts + "/deep/er/two.ttf", ""); })
        << true;
    QTest::newRow("a folder added deep below") << Change([](FontSystem& system) {
        QDir().mkdir(QString::fromStdString(system.fonts + "/deep/er/new"));
    }) << true;
    // The path stays the same, but the link to the system font gives way to an empty regular file.
    QTest::newRow("the selected file replaced") << Change([](FontSystem& system) {
        QFile::remove(QString::fromStdString(system.font));
        writeText(system.font, "");
    }) << true;
    QTest::newRow("a file beside the configuration")
        << Change([](FontSystem& system) { writeText(system.root + "/other.conf", ""); }) << true;
    // None of this exists when the first snapshot is taken, so the row covers a configuration that
    // appears only later.
    QTest::newRow("the user's configuration made") << Change([](FontSystem& system) {
        QDir().mkpath(QString::fromStdString(system.root + "/user-config/fontconfig"));
        writeText(system.root + "/user-config/fontconfig/fonts.conf", "");
    }) << true;
    // Changes no file at all, only the environment. The test unsets the variable again for the
    // rows after it.
    QTest::newRow("the languages fontconfig prefers")
        << Change([](FontSystem&) { qputenv("FC_LANG", "th"); }) << true;
    QTest::newRow("a file put in the farm's links")
        << Change([](FontSystem& system) { writeText(system.root + "/links/extra", ""); }) << true;
}

// Takes a fingerprint, applies the row's change, takes another in the way a later start would, and
// expects the two to differ just when the row says so.
void TestFontCache::fingerprint() {
    QFETCH(std::function<void(FontSystem&)>, change);
    QFETCH(bool, noticed);
    // Must come before the configuration is loaded, since its constructor sets the variables that
    // name the test's own files. It restores them when the test returns, also after a failed
    // check.
    FontSystem system;
    const std::string links = system.root + "/links";
    QDir().mkdir(QString::fromStdString(links));
    const std::vector<std::string> files{system.font};
    // Everything as an unchanged system has it: older than any change made
    // now, whatever the file system clock's tick.
    for (const std::string& path : {system.root, system.fonts, system.fonts + "/deep",
                                    system.fonts + "/deep/er", system.config, links})
        ageBy(path, 10);

    const Config parsed = loadSystemConfiguration();
    QVERIFY(parsed);
    const Snapshot before = Snapshot::take(parsed.get());
    // The configuration names only the top folder, so this shows that the snapshot went down to
    // the deepest one. Without it a change down there could go unseen.
    QVERIFY(std::find(before.watched().begin(), before.watched().end(),
                      system.fonts + "/deep/er") != before.watched().end());
    // Has to be computed before the change, because the files and the links folder are passed in
    // here and not when the snapshot is taken.
    const std::string recorded = before.fingerprint(files, links);
    change(system);
    // Loaded afresh, so that a change to the configuration files or the environment has its effect
    // on the second fingerprint.
    const Config now = loadSystemConfiguration();
    QVERIFY(now);
    // Goes by the list of folders from the first snapshot, as a later start has it from the
    // record's watch lines.
    const std::string found =
        Snapshot::retake(now.get(), before.watched()).fingerprint(files, links);
    // Comes before the comparison because a failing QCOMPARE returns at once and would leave the
    // variable set for the rows and tests that follow.
    qunsetenv("FC_LANG");
    QCOMPARE(found != recorded, noticed);
}

// Sets up farms in different states side by side, removes the unheld ones in a single call, and
// then checks which are left and which can still be held.
void TestFontCache::farmLifetime() {
    const QTemporaryDir scratch;
    const std::string farms = QFile::encodeName(scratch.path()).toStdString();
    const std::vector<std::string> files{systemFont()};
    const std::string name = farmName(files);

    QVERIFY(makeFarm(farms, name, files)); // and held by this program
    QVERIFY(tarnwick::fontcache::linksHold(farms + '/' + name, files));
    // Another program's farm while it runs, one that none holds any longer,
    // one half made by a program that stopped a while ago, and one that a
    // program has only just begun to make.
    const std::string held = farms + "/" + std::string(32, '1');
    // Has a lock file like the held one, but no lock on it, so the lock alone decides between the
    // two.
    const std::string unheld = farms + "/" + std::string(32, '2');
    const std::string abandoned = farms + "/.new-abcdef";
    const std::string beginning = farms + "/.new-ghijkl";
    // The comma expression makes the folder first and then yields the path of the lock file. The
    // arguments are evaluated before the call, so the folder exists by the time writeText opens
    // the file.
    for (const std::string& farm : {held, unheld})
        writeText((QDir().mkpath(QString::fromStdString(farm)), farm + "/lock"), "");
    QDir().mkpath(QString::fromStdString(abandoned));
    QDir().mkpath(QString::fromStdString(beginning));
    // An hour old, while the other .new- folder keeps the time of its making. The age is the only
    // difference between them, and so the only ground for removing one and not the other.
    ageBy(abandoned, 3600);
    // A shared lock, as a running program has on its farm. It is a named variable so that the lock
    // lasts beyond the removal below.
    const OtherProgram running(held, LOCK_SH);

    // The name passed is that of no farm in this folder, so it cannot be what keeps any of them.
    removeUnheldFarms(farms, std::string(32, '9'));
    QVERIFY(QFile::exists(QString::fromStdString(farms + '/' + name)));
    QVERIFY(QFile::exists(QString::fromStdString(held)));
    QVERIFY(!QFile::exists(QString::fromStdString(unheld)));
    QVERIFY(!QFile::exists(QString::fromStdString(abandoned)));
    QVERIFY(QFile::exists(QString::fromStdString(beginning)));

    // A farm another program is removing is not taken.
    QVERIFY(holdFarm(farms + '/' + name));
    const std::string going = farms + "/" + std::string(32, '3');
    writeText((QDir().mkpath(QString::fromStdString(going)), going + "/lock"), "");
    // An exclusive lock, as a program takes before it removes a farm. A shared hold cannot be had
    // at the same time, so holdFarm must fail and not wait.
    const OtherProgram remover(going, LOCK_EX);
    QVERIFY(!holdFarm(going));
    // This farm was removed above, so there is no lock file left to hold.
    QVERIFY(!holdFarm(unheld));
}

// Makes the same farm twice and uses the modification time of fontconfig's cache file to tell
// whether the second call scanned the fonts again.
void TestFontCache::farmReusedWithoutRescan() {
    const QTemporaryDir scratch;
    const std::string farms = QFile::encodeName(scratch.path()).toStdString();
    const std::vector<std::string> files{systemFont()};
    const std::string farm = farms + '/' + farmName(files);
    QVERIFY(makeFarm(farms, farmName(files), files));
    const QString cacheFolder = QString::fromStdString(fontconfigCacheFolder(farm));
    const QStringList caches = QDir(cacheFolder).entryList(QDir::Files);
    // One cache file stands for one scanned folder. The check also makes sure that first() below
    // has an entry to return.
    QCOMPARE(caches.filter(QStringLiteral(".cache-")).size(), 1);
    const QString cache =
        cacheFolder + QLatin1Char('/') + caches.filter(QStringLiteral(".cache-")).first();
    // Without this, a cache rewritten within the same tick of the clock would show the same time
    // and pass as untouched.
    ageBy(QFile::encodeName(cache).toStdString(), 10);
    const QDateTime written = QFileInfo(cache).lastModified();

    // Has to succeed on a farm that is already there and leave its cache file as it is.
    QVERIFY(makeFarm(farms, farmName(files), files));
    QCOMPARE(QFileInfo(cache).lastModified(), written);
    // Another version of the same file is another farm.
    QCOMPARE(farmName({systemFont(), systemFont()}) == farmName(files), false);
}

// Each row names one change to a finished farm. All of them but the first must make the check
// fail, so a farm is only used while its links are exactly those made.
void TestFontCache::linksHold_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("holds");
    QTest::newRow("as made") << u""_s << true;
    QTest::newRow("a link to a FIFO instead") << u"fifo"_s << false;
    QTest::newRow("a link to another file") << u"other"_s << false;
    QTest::newRow("one more entry") << u"extra"_s << false;
    QTest::newRow("the link gone") << u"gone"_s << false;
}

void TestFontCache::linksHold() {
    QFETCH(QString, change);
    QFETCH(bool, holds);
    const QTemporaryDir scratch;
    const std::string farms = QFile::encodeName(scratch.path()).toStdString();
    const std::string font = farms + "/font.ttf";
    // The font is a link in the scratch folder, so the FIFO row can replace what the farm's link
    // leads to without touching the installed font.
    QVERIFY(QFile::link(QString::fromStdString(systemFont()), QString::fromStdString(font)));
    const std::vector<std::string> files{font};
    const std::string farm = farms + '/' + farmName(files);
    QVERIFY(makeFarm(farms, farmName(files), files));
    const QString links = QString::fromStdString(linksFolder(farm));
    // QDir::System makes the listing include links that lead nowhere or to special files. The farm
    // was made from one file, so the first entry is the link in question.
    const QString link =
        links + QLatin1Char('/') + QDir(links).entryList(QDir::Files | QDir::System).first();
    // The old link has to go first in both cases, as QFile::link does not overwrite an existing
    // name.
    if (change == QLatin1String("other") || change == QLatin1String("gone"))
        QFile::remove(link);
    // The farm itself stays untouched here; only the file behind its link changes. Looking at the
    // names in the links folder is therefore not enough.
    if (change == QLatin1String("fifo")) { // the file the link names is now a FIFO
        QFile::remove(QString::fromStdString(font));
        QCOMPARE(mkfifo(font.c_str(), 0600), 0);
    } else if (change == QLatin1String("other"))
        QVERIFY(QFile::link(QStringLiteral("/etc/hostname"), link));
    else if (change == QLatin1String("extra"))
        QVERIFY(
            QFile::link(QString::fromStdString(systemFont()), links + QStringLiteral("/x.ttf")));
    // The list of files is still the one that the farm was made from, so a false result can only
    // come from the change above.
    QCOMPARE(tarnwick::fontcache::linksHold(farm, files), holds);
}

// Fonts are written as text and files as bare inode numbers to keep the rows short; selectFiles
// below turns them into the real types. Inode 0 stands for a file that could not be found.
void TestFontCache::selectFiles_data() {
    QTest::addColumn<QStringList>("listed"); // file:inode:family:style
    QTest::addColumn<QList<int>>("mapped");
    QTest::addColumn<QList<int>>("coverage");
    QTest::addColumn<QStringList>("selected");
    // The last entry has the inode of the first, as a link to it would, so the two are one file
    // under two paths.
    const QStringList fonts{u"/a.ttf:1:A:Regular"_s, u"/a-bold.ttf:2:A:Bold"_s,
                            u"/b.ttf:3:B:Regular"_s, u"/c.ttf:4:C:Regular"_s,
                            u"/link-to-a.ttf:1:A:Regular"_s};
    // Fallbacks alone make no selection: with no file drawn with, the result is empty although 1
    // and 3 are in the coverage.
    QTest::newRow("nothing drawn with")
        << fonts << QList<int>{} << QList<int>{1, 3} << QStringList{};
    // The numbers are given out of order, 2 before 1 and 4 before 3, while the result follows the
    // listed order 1, 2, 3, 4.
    QTest::newRow("the drawn files and the fallbacks, in the list's order")
        << fonts << QList<int>{2, 1} << QList<int>{4, 3}
        << QStringList{u"/a.ttf"_s, u"/a-bold.ttf"_s, u"/b.ttf"_s, u"/c.ttf"_s};
    QTest::newRow("a file once, by the first path listed")
        << fonts << QList<int>{1} << QList<int>{1} << QStringList{u"/a.ttf"_s};
    // File 7 is in the coverage, but it has the family and style of file 1, which is drawn with,
    // so it is left out. File 3 has a face of its own and stays.
    QTest::newRow("no other file of a face drawn with")
        << QStringList{u"/a.ttf:1:A:Regular"_s, u"/a-copy.ttf:7:A:Regular"_s,
                       u"/b.ttf:3:B:Regular"_s}
        << QList<int>{1} << QList<int>{7, 3} << QStringList{u"/a.ttf"_s, u"/b.ttf"_s};
    // The coverage contains inode 0 too, which must not match the missing file: a font without an
    // identity is never selected.
    QTest::newRow("a file that is gone")
        << QStringList{u"/gone.ttf:0:G:Regular"_s, u"/a.ttf:1:A:Regular"_s} << QList<int>{1}
        << QList<int>{0} << QStringList{u"/a.ttf"_s};
}

void TestFontCache::selectFiles() {
    QFETCH(QStringList, listed);
    QFETCH(QList<int>, mapped);
    QFETCH(QList<int>, coverage);
    QFETCH(QStringList, selected);
    // All files get the same device number, so the inode alone tells them apart.
    auto identity = [](int inode) { return FileIdentity{1, static_cast<ino_t>(inode)}; };
    std::vector<ListedFont> fonts;
    for (const QString& row : listed) {
        const QStringList field = row.split(QLatin1Char(':'));
        const int inode = field[1].toInt();
        // Inode 0 becomes an absent identity and not an identity with the number 0, which is what
        // the row with the missing file relies on.
        fonts.push_back({field[0].toStdString(),
                         inode ? std::optional(identity(inode)) : std::nullopt,
                         field[2].toStdString(), field[3].toStdString()});
    }
    // Sets lose the order in which a row gives its numbers, so the order of the result can only
    // come from the list of fonts.
    std::set<FileIdentity> drawn, fallbacks;
    for (const int inode : mapped)
        drawn.insert(identity(inode));
    for (const int inode : coverage)
        fallbacks.insert(identity(inode));
    QStringList got;
    for (const std::string& file : tarnwick::fontcache::selectFiles(fonts, drawn, fallbacks))
        got.append(QString::fromStdString(file));
    QCOMPARE(got, selected);
}

// The rows cover the choice between the two variables and the tidying of the path. An empty folder
// in the last column means that no path is expected.
void TestFontCache::cacheFolderPath_data() {
    QTest::addColumn<QByteArray>("cacheHome");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("folder");
    // A null array, which the test takes as a request to unset the variable. An empty but non-null
    // one would set it to an empty text.
    const QByteArray unset;
    QTest::newRow("the cache home") << QByteArray("/c") << QByteArray("/h") << u"/c/tarnwick"_s;
    QTest::newRow("a trailing slash") << QByteArray("/c/") << QByteArray("/h") << u"/c/tarnwick"_s;
    // The dot is dropped, the double slash counts as one and d/.. cancels out, which leaves /x/c
    // before the program's folder is added.
    QTest::newRow("dots and doubled slashes")
        << QByteArray("/x/./c//d/../") << QByteArray("/h") << u"/x/c/tarnwick"_s;
    QTest::newRow("none: the home's") << unset << QByteArray("/h") << u"/h/.cache/tarnwick"_s;
    // A relative path would depend on the folder the program was started in, so it is ignored and
    // the home folder is used.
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
    // Used both to set up the row and to put the old values back, so a variable that was not set
    // before ends up unset again.
    auto set = [](const char* name, const QByteArray& value) {
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    };
    set("XDG_CACHE_HOME", cacheHome);
    set("HOME", home);
    // The result is kept and the environment restored before the comparison, since a failed one
    // returns at once and the last test still needs the cache home set by initTestCase.
    const std::optional<std::string> path = tarnwick::fontcache::cacheFolderPath();
    set("XDG_CACHE_HOME", savedCache);
    set("HOME", savedHome);
    // No path becomes a null string, which compares equal to the empty text in the rows.
    QCOMPARE(path ? QString::fromStdString(*path) : QString(), folder);
}

// The first part runs for any user. The rest gives folders to another user with chown and so runs
// only as root.
void TestFontCache::makeOwnFolder() {
    const QTemporaryDir scratch;
    const std::string cache = QFile::encodeName(scratch.path()).toStdString() + "/a/b/tarnwick";
    // The folders a and b do not exist either, so the missing parents have to be made as well.
    QVERIFY(tarnwick::fontcache::makeOwnFolder(cache));
    QCOMPARE(QFileInfo(QString::fromStdString(cache)).permissions() & QFile::ReadOther,
             QFile::Permissions{});
    // A link to a folder is not the user's own folder.
    const std::string link = QFile::encodeName(scratch.path()).toStdString() + "/link";
    QCOMPARE(symlink(cache.c_str(), link.c_str()), 0);
    // The link leads to the folder just made and accepted, so it is refused for being a link and
    // not for where it leads.
    QVERIFY(!isOwnFolder(link));
    if (geteuid() != 0)
        QSKIP("another user's folders need root to make");
    // Run as root with another user's cache (sudo -E), nothing is made there.
    const std::string theirs = QFile::encodeName(scratch.path()).toStdString() + "/theirs";
    QCOMPARE(mkdir(theirs.c_str(), 0755), 0);
    QCOMPARE(chown(theirs.c_str(), 65534, 65534), 0);
    // The folder asked for lies two levels below the other user's, so the owner of the nearest
    // existing folder has to be checked before anything is made.
    QVERIFY(!tarnwick::fontcache::makeOwnFolder(theirs + "/.cache/tarnwick"));
    // Not even the first missing level may have been made before the refusal.
    QVERIFY(!QFile::exists(QString::fromStdString(theirs + "/.cache")));
    // A folder of the name that another user made is set aside.
    const std::string left = QFile::encodeName(scratch.path()).toStdString() + "/left";
    QCOMPARE(mkdir(left.c_str(), 0755), 0);
    QCOMPARE(chown(left.c_str(), 65534, 65534), 0);
    // Here the last folder of the path itself has the wrong owner. Unlike the case above, its
    // parent belongs to this user, so the name can be freed and used for a new folder.
    QVERIFY(tarnwick::fontcache::makeOwnFolder(left));
    QVERIFY(isOwnFolder(left));
    // The other user's folder is renamed and not deleted, so its contents are still there.
    QVERIFY(QFile::exists(QString::fromStdString(left + ".set-aside")));
}

// Records a real selection from a shown window while a timer counts how often the event loop
// turns, then reads the record that was written.
void TestFontCache::recordingLeavesTheWindowFree() {
    tarnwick::Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* recorder = new Recorder(form, std::chrono::milliseconds(0));
    // Connected before the event loop runs again, so the signal cannot be missed even though the
    // recorder was given no delay.
    QSignalSpy finished(recorder, &Recorder::finished);
    form.update(); // the recording starts from a paint
    // The window's thread turns its event loop while the worker records: a
    // timer of no delay fires between the start and the end.
    int turns = 0;
    // Measured for the message at the end only. No check depends on it, since it varies with the
    // load of the machine.
    qint64 longestGapNs = 0;
    QElapsedTimer sinceLastTurn;
    QTimer tick;
    // With an interval of 0 the timer fires each time the loop has dealt with its pending events,
    // so the ticks count turns of the loop.
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // The elapsed timer is not valid until the first tick has started it, so the first tick
        // measures no gap.
        if (sinceLastTurn.isValid())
            longestGapNs = std::max(longestGapNs, sinceLastTurn.nsecsElapsed());
        sinceLastTurn.start();
        ++turns;
    });
    // Starts the ticking from within the event loop, so nothing is counted until wait below runs
    // that loop.
    QTimer::singleShot(0, &tick, qOverload<>(&QTimer::start));
    // Runs the event loop until the signal comes, which lets the paint, the ticks and the
    // recorder's signal through. It gives false if 30 seconds pass first.
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.first().first().toBool(), true);
    // Were the recording done on this thread, the loop would stand still meanwhile and the timer
    // could not keep firing.
    QVERIFY(turns > 1);
    qInfo("event loop turned %d times while recording; longest gap %.1f ms", turns,
          static_cast<double>(longestGapNs) / 1e6);
    // Under the cache home from initTestCase, which this test relies on the earlier ones to have
    // left in place.
    const std::string record = QFile::encodeName(cache_.path()).toStdString() + "/tarnwick/fonts";
    // A missing or unreadable file becomes an empty text, which the parser refuses, so this one
    // check covers both the writing and the format.
    QVERIFY(tarnwick::fontcache::parseRecord(
        tarnwick::fontcache::readRegularFile(record, kRecordLimit).value_or("")));
}

// The class is declared in this source file and not in a header, so its generated code has to be
// included here, after the class.
QTEST_MAIN(TestFontCache)
#include "tst_font_cache.moc"
