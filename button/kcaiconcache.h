#pragma once

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QString>

namespace zizuredarazar {

// The button's resource icons, each parsed once per process: a state change
// looks its icon up instead of reading and parsing the SVG again, and the
// icon keeps what it rendered for each size. Lives as a child of the
// application object, so the icons go before the icon engine's plug-in does.
class KCAIconCache : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(KCAIconCache)
public:
    // The icon of the resource file at path, read by the SVG icon engine.
    static QIcon svgIcon(const QString& path);
    // The base name of the file at path: the name the skin knows its icon by.
    static QString skinIconName(const QString& path);

private:
    explicit KCAIconCache(QObject* parent);
    ~KCAIconCache() override;
    static KCAIconCache* instance();

    struct Entry {
        QString skinIconName;
        QIcon svgIcon;
    };
    const Entry& entry(const QString& path);

    QHash<QString, Entry> entries;
};

} // namespace zizuredarazar
