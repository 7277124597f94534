/*
 * Asks the host for the module's folders, passing the module name and an address in its own
 * binary, and builds the skin folder and package name from the answers.
 */
#include "moduledirs.h"

#include "host/krtdirs.h"

#include <QDir>
#include <QFileInfo>

namespace zizuredarazar {

namespace {

const QString& moduleName() {
    static const QString name = QStringLiteral("virededurerozu");
    return name;
}

QString cachedUntilKnown(QString& cache, QString (*ask)(const QString&, const void*)) {
    // An empty answer is not kept, so asking too early does not fix the folder as empty.
    if (cache.isEmpty())
        cache = ask(moduleName(), moduleAddress());
    return cache;
}

} // namespace

const void* moduleAddress() {
    return reinterpret_cast<const void*>(&moduleAddress);
}

QString resourcesDir() {
    static QString cache;
    return cachedUntilKnown(cache, &krt::dirs::resources);
}

QString frameworksDir() {
    static QString cache;
    return cachedUntilKnown(cache, &krt::dirs::frameworks);
}

QString subThemeDir() {
    static const QString dir =
        QDir(resourcesDir()).filePath(QStringLiteral("mui/default/subtheme"));
    return dir;
}

QString skinPackageName() {
    // Only the last suffix is dropped: "Abc.1.framework" gives "abc.1".
    return QFileInfo(frameworksDir()).completeBaseName().toLower();
}

} // namespace zizuredarazar
