#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The sheet of every display type in every style at 1x and 2x, from real
// buttons built through the module's export. Each style and scale is drawn by
// a child sandbox process, because the module reads its switches once per
// process, as in the host.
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
        int scale;
    };

    static QList<Row> rows();
    static QList<Column> columns();
    // Profile values that select a style.
    static QJsonObject styleProfile(const QString& style);

    // Parent: runs the children and composes the sheet. False with *error.
    static bool render(const QString& sandboxExe, const QString& modulePath, const QString& pngPath,
                       QString* error);
    // Child: draws one column's cells into folder as <type>.png; the host
    // application already runs with the column's profile.
    static int renderColumn(const QString& modulePath, const QString& folder);

    // A cell with nothing drawn on it (every pixel the same).
    static bool isBlank(const QImage& image);
};
