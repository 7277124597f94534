#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The sheet of every display type in every style at 1x and 2x, at 150 % and
// right to left, from real buttons built through the module's export. Each
// column is drawn by a child sandbox process, because the module reads its
// switches once per process, as in the host; the child runs at the column's
// scale (Qt's scale factor) and direction, with the sandbox's font and style.
class Gallery {
public:
    struct Row {
        int type;
        const char* name;
        QJsonObject itemInfo; // besides filePath
        QJsonObject state;
    };
    struct Column {
        QString style; // classic, sync-assist, 2024
        double scale;  // on top of the scale the sandbox itself runs at
        bool rightToLeft;
        QString title() const;
    };

    static QList<Row> rows();
    static QList<Column> columns();
    // Profile values that select a style.
    static QJsonObject styleProfile(const QString& style);

    // Parent: runs the children and composes the sheet. False with *error.
    static bool render(const QString& sandboxExe, const QString& modulePath, const QString& pngPath,
                       QString* error);
    // What a column's child process is started with: the sandbox's look and
    // direction, the column's direction, and its Qt scale factor on top of the
    // sandbox's own (parentScaleFactor: the sandbox's QT_SCALE_FACTOR).
    static QStringList childArguments(const Column& column);
    static QString childScaleFactor(const QString& parentScaleFactor, double columnScale);

    // Child: draws one column's cells into folder as <type>.png; the host
    // application already runs with the column's profile.
    static int renderColumn(const QString& modulePath, const QString& folder);

    // A cell with nothing drawn on it (every pixel the same).
    static bool isBlank(const QImage& image);
};
