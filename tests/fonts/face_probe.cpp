// Starts the window as the program does, with a recorded font selection where
// one holds, and writes what it draws with into a folder:
//   face_probe FOLDER
// faces.txt: whether the selection was in use, each control's face as Qt
// resolved it, and the font files the process has mapped (the files FreeType
// draws from); form.png and warning.png: the window, with a pasted text in
// several scripts in its entry box, and the warning box. Without a selection
// in use, it then records one, as the program does once it has drawn.
#include "font_selection.h"
#include "form1.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Text of every script the test machine may cover, and some it may not: each
// draws in a fallback face, or as a box in every run alike.
const QString kPasted = QString::fromUtf8("5Ωжא中ع😀");

QString faceOf(const QWidget& widget) {
    const QFontInfo face(widget.font());
    return QStringLiteral("%1 %2: %3 %4 %5pt\n")
        .arg(QString::fromLatin1(widget.metaObject()->className()), widget.objectName(),
             face.family(), face.styleName())
        .arg(face.pointSize());
}

// The face each character of a text is drawn in, in a font.
QString runFacesOf(const QString& text, const QFont& font) {
    QString faces;
    for (const QString& character : {text.mid(0, 1), text.mid(1, 1), text.mid(2, 1), text.mid(3, 1),
                                     text.mid(4, 1), text.mid(5, 1), text.mid(6, 2)}) {
        QTextLayout layout(character, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns())
            // The revision tells apart two versions of a face, such as two
            // packages' copies of it.
            faces +=
                QStringLiteral("  %1: %2 %3, revision %4\n")
                    .arg(character, run.rawFont().familyName(), run.rawFont().styleName(),
                         QString::fromLatin1(run.rawFont().fontTable("head").mid(4, 4).toHex()));
    }
    return faces;
}

QStringList mappedFiles() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    QStringList files;
    if (!maps.open(QIODevice::ReadOnly))
        return files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype path = line.indexOf(" /");
        if (path < 0)
            continue;
        const QString file = QString::fromUtf8(line.mid(path + 1));
        // Libraries, caches and locale data are the same in every run.
        if (file.contains(QLatin1String(".so")) || file.contains(QLatin1String("/fontconfig/")) ||
            file.startsWith(QLatin1String("/usr/lib/")) || file.startsWith(QLatin1String("/dev/")))
            continue;
        if (!files.contains(file))
            files.append(file);
    }
    files.sort();
    return files;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: face_probe FOLDER\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const bool inUse = tarnwick::useFontSelection();

    tarnwick::Form1 form;
    form.show();
    auto* entry = form.findChild<QLineEdit*>(QStringLiteral("Text1"));
    auto* check = form.findChild<QPushButton*>(QStringLiteral("Command1"));
    entry->setText(kPasted);
    QApplication::processEvents();
    form.grab().save(folder + QStringLiteral("/form.png"));

    QString faces = QStringLiteral("selection in use: %1\n")
                        .arg(inUse ? QStringLiteral("yes") : QStringLiteral("no"));
    faces += faceOf(form);
    for (const QWidget* control : form.findChildren<QWidget*>())
        faces += faceOf(*control);
    faces += QStringLiteral("the pasted text:\n") + runFacesOf(kPasted, entry->font());

    // The warning box: its picture and faces, then dismissed.
    entry->setText(QStringLiteral("1234"));
    QTimer::singleShot(0, &app, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        box->grab().save(folder + QStringLiteral("/warning.png"));
        faces += faceOf(*box);
        for (const QWidget* part : box->findChildren<QWidget*>())
            faces += faceOf(*part);
        box->close();
    });
    check->click();

    faces +=
        QStringLiteral("mapped:\n") + mappedFiles().join(QLatin1Char('\n')) + QLatin1Char('\n');
    QFile out(folder + QStringLiteral("/faces.txt"));
    if (!out.open(QIODevice::WriteOnly) || out.write(faces.toUtf8()) < 0)
        return 1;
    if (!inUse && !tarnwick::recordFontSelection(form)) {
        std::fputs("face_probe: no selection recorded\n", stderr);
        return 1;
    }
    return 0;
}
