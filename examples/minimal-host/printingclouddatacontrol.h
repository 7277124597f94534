#pragma once

#include "printer.h"

#include <virededurerozu/ikcaclouddatacontrol.h>

// The host's cloud data control: the version panel is in use, nothing is locked.
class PrintingCloudDataControl final : public zizuredarazar::IKCACloudDataControl {
public:
    bool useVersionPanel() override {
        print(QStringLiteral("cloud data: useVersionPanel -> true"));
        return true;
    }
    bool isLocked(const QString& fileId) override {
        print(QStringLiteral("cloud data: isLocked %1 -> false").arg(fileId));
        return false;
    }
};
