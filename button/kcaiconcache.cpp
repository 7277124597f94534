/*
 * Looks up an icon or skin name by file path, filling a hash entry the first time a path is asked
 * for. Without an application object there is no cache, and both static lookups then work out the
 * answer afresh on each call.
 */
#include "kcaiconcache.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

namespace zizuredarazar {

KCAIconCache::KCAIconCache(QObject* parent)
    : QObject(parent) {}

KCAIconCache::~KCAIconCache() = default;

KCAIconCache* KCAIconCache::instance() {
    static QPointer<KCAIconCache> cache;
    // The guarded pointer turns null when the application object deletes its child, so a later
    // call never reaches a dead cache.
    if (!cache && QCoreApplication::instance())
        cache = new KCAIconCache(QCoreApplication::instance());
    return cache;
}

const KCAIconCache::Entry& KCAIconCache::entry(const QString& path) {
    auto found = entries.find(path);
    if (found == entries.end()) {
        Entry made;
        // baseName() stops at the first dot: "a/b.c.svg" gives "b".
        made.skinIconName = QFileInfo(path).baseName();
        // An icon file with the .svg suffix is read by the SVG icon engine.
        made.svgIcon.addFile(path, QSize(), QIcon::Normal, QIcon::Off);
        found = entries.insert(path, made);
    }
    return *found;
}

QIcon KCAIconCache::svgIcon(const QString& path) {
    KCAIconCache* cache = instance();
    if (!cache) {
        QIcon icon;
        icon.addFile(path, QSize(), QIcon::Normal, QIcon::Off);
        return icon;
    }
    return cache->entry(path).svgIcon;
}

QString KCAIconCache::skinIconName(const QString& path) {
    KCAIconCache* cache = instance();
    return cache ? cache->entry(path).skinIconName : QFileInfo(path).baseName();
}

} // namespace zizuredarazar
