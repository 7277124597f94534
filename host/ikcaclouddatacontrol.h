#pragma once

#include <QString>

namespace zizuredarazar {

// The host's cloud data control. Operation order is binary interface.
class IKCACloudDataControl {
public:
    virtual bool useVersionPanel() = 0;
    virtual bool isLocked(const QString& fileId) = 0;

protected:
    ~IKCACloudDataControl() = default;
};

} // namespace zizuredarazar
