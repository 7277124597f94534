#pragma once

#include "frame/virededurerozu.h"

#include <QLibrary>
#include <QString>
#include <QStringList>

// Loads the module as the host does: a plain shared library whose eight entry
// points are resolved by name.
class ModuleLoader {
public:
    struct Exports {
        InitZizuredarAzarFn initZizuredarAzar = nullptr;
        InitZizuredarAzarButtonFn initZizuredarAzarButton = nullptr;
        SetActionControlFn setActionControl = nullptr;
        SetPanelControlFn setPanelControl = nullptr;
        SetCloudDataContorlFn setCloudDataContorl = nullptr;
        GetNotifyReceiverObjFn getNotifyReceiverObj = nullptr;
        GetStateMgrInfoFn getStateMgrInfo = nullptr;
        UninitZizuredarAzarFn uninitZizuredarAzar = nullptr;
    };

    // The module file beside the sandbox in the build tree or installation.
    static QString defaultModulePath();

    // False with a message naming the file and every missing export.
    bool load(const QString& path, QString* error);
    const Exports& exports() const { return m_exports; }
    QString fileName() const { return m_library.fileName(); }

private:
    QLibrary m_library;
    Exports m_exports;
};
