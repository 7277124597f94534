// picturecompare REVIEWED_DIR OUTPUT_DIR: every reviewed picture must have a
// rendered twin that matches it; a rendered picture without a reviewed copy is
// a change nobody reviewed. A difference writes NAME.diff.png beside the
// output and fails.

#include "picturecompare.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QSet>
#include <cstdio>

namespace {

// Lists the PNG names in name order. Diffs left by an earlier run also end in .png and would be
// reported as unreviewed pictures if they stayed in the list.
QStringList pictures(const QDir& dir) {
    QStringList names = dir.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    names.erase(
        std::remove_if(names.begin(), names.end(),
                       [](const QString& n) { return n.endsWith(QLatin1String(".diff.png")); }),
        names.end());
    return names;
}

// Cuts the four characters of ".png", so "menu.png" gives "menu.volatile" in dir. The name must
// come from pictures(), which guarantees that ending.
QString volatileFile(const QDir& dir, const QString& png) {
    return dir.filePath(png.left(png.size() - 4) + QStringLiteral(".volatile"));
}

} // namespace

// Exits with 0 when everything matches, 1 when a picture differs, is missing or is unreviewed, and
// 2 when the comparison cannot start.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        fprintf(stderr, "usage: picturecompare REVIEWED_DIR OUTPUT_DIR\n");
        return 2;
    }
    const QDir reviewed(QString::fromLocal8Bit(argv[1]));
    const QDir output(QString::fromLocal8Bit(argv[2]));
    const QStringList expected = pictures(reviewed);
    // An absent folder lists as empty too. Without this stop, a mistyped path with an empty output
    // folder would end as "0 pictures match".
    if (expected.isEmpty()) {
        fprintf(stderr, "no reviewed pictures in %s\n", qPrintable(reviewed.path()));
        return 2;
    }
    int failures = 0;
    for (const QString& name : expected) {
        const QString rendered = output.filePath(name);
        const QImage out(rendered);
        if (out.isNull()) {
            printf("MISSING %s: the run made no such picture\n", qPrintable(name));
            ++failures;
            continue;
        }
        // Areas may be named beside the reviewed picture, beside the output, or both; the lists
        // are joined, and a missing file adds nothing.
        QList<QRect> areas = PictureCompare::readVolatileAreas(volatileFile(reviewed, name));
        areas += PictureCompare::readVolatileAreas(volatileFile(output, name));
        const PictureCompare::Result r =
            PictureCompare::compare(QImage(reviewed.filePath(name)), out, areas);
        if (r.matches())
            continue;
        ++failures;
        const QString diffFile =
            output.filePath(name.left(name.size() - 4) + QLatin1String(".diff.png"));
        r.diff.save(diffFile);
        // A reviewed file that cannot be decoded also ends here, with its size printed as 0x0,
        // because a null image never has sameSize set.
        if (!r.sameSize)
            printf("DIFFERS %s: size %dx%d, reviewed %dx%d; both side by side: %s\n",
                   qPrintable(name), out.width(), out.height(),
                   QImage(reviewed.filePath(name)).width(),
                   QImage(reviewed.filePath(name)).height(), qPrintable(diffFile));
        else
            printf("DIFFERS %s: %d cells of %dx%d px, the first at (%d, %d); diff: %s\n",
                   qPrintable(name), r.differingCells, PictureCompare::cellSize,
                   PictureCompare::cellSize, r.firstDifference.x(), r.firstDifference.y(),
                   qPrintable(diffFile));
    }
    // The loop above starts from the reviewed names, so a picture found in the output alone shows
    // up only in this second pass.
    const QSet<QString> known(expected.begin(), expected.end());
    for (const QString& name : pictures(output)) {
        if (!known.contains(name)) {
            printf("UNREVIEWED %s: a new picture with no reviewed copy\n", qPrintable(name));
            ++failures;
        }
    }
    // One total for missing, differing and unreviewed pictures, so it can exceed the number of
    // reviewed ones.
    if (failures) {
        printf("%d picture(s) differ from the reviewed set in %s.\n"
               "If the change is meant: look at the pictures, then run `make screenshots` "
               "and commit the refreshed set.\n",
               failures, qPrintable(reviewed.path()));
        return 1;
    }
    printf("%d pictures match the reviewed set\n", int(expected.size()));
    return 0;
}
