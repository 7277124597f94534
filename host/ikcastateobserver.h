#pragma once

#include <virededurerozu/kcastateinfo.h>
#include <virededurerozu/kcastaterelatediteminfo.h>

#include <QJsonObject>

namespace zizuredarazar {

// Implemented by the host. The order of the virtual operations is binary
// interface; the host owns the object, so there is no virtual destructor.
class IKCAStateObserver {
public:
    virtual void stateChanged(const KCAStateInfo& state, const KCAStateRelatedItemInfo& item,
                              const QJsonObject& extra) = 0;

protected:
    ~IKCAStateObserver() = default;
};

} // namespace zizuredarazar
