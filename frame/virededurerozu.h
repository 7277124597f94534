/*
 * Declares the C-linkage functions a host calls and the pointer types for a host that looks them
 * up at run time. C linkage leaves parameter types out of the exported names, so a changed
 * signature still resolves; each function and its pointer type must change together.
 */
#pragma once

// The module's eight entry points, as a host declares them.
#include "ikcanotifyreceiverproxy.h"

#include <QJsonObject>
#include <QString>
#include <QtGlobal>

class QWidget;

namespace zizuredarazar {
class IKCAActionControl;
class IKCAPanelControl;
class IKCACloudDataControl;
} // namespace zizuredarazar

extern "C" {
Q_DECL_EXPORT bool initZizuredarAzar();
Q_DECL_EXPORT QWidget* initZizuredarAzarButton(QWidget* parent, int buttonType,
                                               quintptr hostContext);
Q_DECL_EXPORT void setActionControl(zizuredarazar::IKCAActionControl* control);
Q_DECL_EXPORT void setPanelControl(zizuredarazar::IKCAPanelControl* control);
// The spelling is part of the exported name, so a host that looks it up by name depends on it.
Q_DECL_EXPORT void setCloudDataContorl(zizuredarazar::IKCACloudDataControl* control);
Q_DECL_EXPORT zizuredarazar::IKCANotifyReceiverProxy* getNotifyReceiverObj();
// Qt objects cross here by reference, so host and module need binary-compatible Qt builds.
Q_DECL_EXPORT bool getStateMgrInfo(const QString& filePath, QJsonObject& out);
Q_DECL_EXPORT void uninitZizuredarAzar();
}

// Function-pointer types a host resolves the exports into.
using InitZizuredarAzarFn = bool (*)();
using InitZizuredarAzarButtonFn = QWidget* (*)(QWidget*, int, quintptr);
using SetActionControlFn = void (*)(zizuredarazar::IKCAActionControl*);
using SetPanelControlFn = void (*)(zizuredarazar::IKCAPanelControl*);
using SetCloudDataContorlFn = void (*)(zizuredarazar::IKCACloudDataControl*);
using GetNotifyReceiverObjFn = zizuredarazar::IKCANotifyReceiverProxy* (*)();
using GetStateMgrInfoFn = bool (*)(const QString&, QJsonObject&);
using UninitZizuredarAzarFn = void (*)();
