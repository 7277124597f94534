#pragma once

#include <virededurerozu/kcastateinfo.h>
#include <virededurerozu/kcastaterelatediteminfo.h>

#include <QJsonObject>
#include <QPoint>
#include <QString>

namespace zizuredarazar {

// Implemented by the host, one per button. Operation order is binary interface.
class IKCAButtonView {
public:
    virtual void reserved1() {} // slot 1: never called by the module
    virtual void showPanel(int panelType, const KCAStateInfo& state,
                           const KCAStateRelatedItemInfo& item, const QJsonObject& data) = 0;
    virtual void showToolTip(const QPoint& globalPos) = 0;
    virtual void notify(const QString& name, const QJsonObject& data) = 0;

protected:
    ~IKCAButtonView() = default;
};

} // namespace zizuredarazar
