/*
 * Loads the module as a shared library and fills a table of function pointers from its exports by
 * name. The table may be used only after load has returned true: a failed load can leave some
 * entries null.
 */
#include "moduleloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString ModuleLoader::defaultModulePath() {
    // The configured path is taken relative to the program's folder, not the current one; an
    // absolute path is used as it is.
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QString::fromUtf8(SANDBOX_DEFAULT_MODULE));
}

// The cast is not checked against the module, so each Fn type must match the real signature of the
// export.
template <typename Fn>
static void resolveInto(QLibrary& library, const char* name, Fn& target, QStringList& missing) {
    target = reinterpret_cast<Fn>(library.resolve(name));
    if (!target)
        missing << QString::fromLatin1(name);
}

bool ModuleLoader::load(const QString& path, QString* error) {
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("module not found: %1").arg(path);
        return false;
    }
    m_library.setFileName(path);
    // Keep the module for the process's life, as a host does with its plug-ins.
    m_library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!m_library.load()) {
        *error = QStringLiteral("cannot load %1: %2").arg(path, m_library.errorString());
        return false;
    }
    // Every name is tried before giving up, so one message lists all the missing exports.
    QStringList missing;
    resolveInto(m_library, "initZizuredarAzar", m_exports.initZizuredarAzar, missing);
    resolveInto(m_library, "initZizuredarAzarButton", m_exports.initZizuredarAzarButton, missing);
    resolveInto(m_library, "setActionControl", m_exports.setActionControl, missing);
    resolveInto(m_library, "setPanelControl", m_exports.setPanelControl, missing);
    resolveInto(m_library, "setCloudDataContorl", m_exports.setCloudDataContorl, missing);
    resolveInto(m_library, "getNotifyReceiverObj", m_exports.getNotifyReceiverObj, missing);
    resolveInto(m_library, "getStateMgrInfo", m_exports.getStateMgrInfo, missing);
    resolveInto(m_library, "uninitZizuredarAzar", m_exports.uninitZizuredarAzar, missing);
    if (!missing.isEmpty()) {
        *error = QStringLiteral("%1 lacks the export(s): %2")
                     .arg(path, missing.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}
