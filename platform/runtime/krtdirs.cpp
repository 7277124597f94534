#include "krtdirs.h"

#include "platform/hostplatform_p.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace krt {
namespace dirs {

namespace {

QString moduleFolder(const void* address) {
    const QString file = moduleFile(address);
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

} // namespace

// The host lays a plug-in out as <folder>/<module file> with its resources in
// <folder>/resources; the plug-in name does not change where that is.
QString resources(const QString&, const void* address) {
    const QString configured = hostplatform::profileString(QStringLiteral("dirs.resources"), {});
    if (!configured.isEmpty())
        return configured;
    const QString folder = moduleFolder(address);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("resources"));
}

QString frameworks(const QString&, const void* address) {
    const QString configured = hostplatform::profileString(QStringLiteral("dirs.frameworks"), {});
    return configured.isEmpty() ? moduleFolder(address) : configured;
}

QString moduleFile(const void* address) {
    if (!address)
        return QString();
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalFilePath();
}

} // namespace dirs
} // namespace krt
