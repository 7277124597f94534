/*
 * Gives the module one observer and one view to work with and prints most of the requests it gets.
 * Both are members handed out by address, so every button shares them and they live exactly as
 * long as this object. Releasing a button therefore frees nothing.
 */
#pragma once

#include "printer.h"
#include "printingbuttonview.h"
#include "printingstateobserver.h"

#include <virededurerozu/ikcapanelcontrol.h>

// The host's panel control for one window: one observer and one view.
class PrintingPanelControl final : public zizuredarazar::IKCAPanelControl {
public:
    // Public because main sets its callback to count the state changes.
    PrintingStateObserver observer;
    PrintingButtonView view;

    zizuredarazar::IKCAStateObserver* createStateObserver(int buttonType,
                                                          QPointer<QWidget>) override {
        print(QStringLiteral("panel: createStateObserver %1").arg(buttonType));
        return &observer;
    }
    void releaseButton(QPointer<QWidget>) override {
        print(QStringLiteral("panel: releaseButton"));
    }
    zizuredarazar::IKCAButtonView* buttonView(QPointer<QWidget>) override { return &view; }
    void versionClicked(const zizuredarazar::KCAStateRelatedItemInfo& item, int flags) override {
        print(QStringLiteral("panel: versionClicked %1 %2").arg(item.filePath).arg(flags));
    }
    // Answers no for whatever panel is asked about, and prints nothing.
    bool isPanelShown(int, const QString&) override { return false; }
};
