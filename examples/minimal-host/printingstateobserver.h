#pragma once

#include "printer.h"

#include <virededurerozu/ikcastateobserver.h>

#include <functional>

// The host's observer of one button: prints each state the button took on.
class PrintingStateObserver final : public zizuredarazar::IKCAStateObserver {
public:
    std::function<void()> changed;

    void stateChanged(const zizuredarazar::KCAStateInfo& state,
                      const zizuredarazar::KCAStateRelatedItemInfo& item,
                      const QJsonObject&) override {
        print(QStringLiteral("observer: stateChanged %1 major=%2")
                  .arg(item.filePath)
                  .arg(state.cloudState.majorState));
        if (changed)
            changed();
    }
};
