/*
 * Answers the module's action requests by printing one line for each and doing nothing else. It
 * keeps no state, and its methods don't depend on each other or on an order of calls. The
 * example's main owns the object and gives the module a plain pointer to it.
 */
#pragma once

#include "printer.h"

#include <virededurerozu/ikcaactioncontrol.h>

// The host's action control: prints each action the module asks for.
class PrintingActionControl final : public zizuredarazar::IKCAActionControl {
public:
    void onFileClicked(QPointer<QWidget>,
                       const zizuredarazar::KCAStateRelatedItemInfo& item) override {
        print(QStringLiteral("action: onFileClicked %1").arg(item.filePath));
    }
    void onModifiedClicked() override { print(QStringLiteral("action: onModifiedClicked")); }
    void onNotUploadedClicked(bool fromButton) override {
        print(QStringLiteral("action: onNotUploadedClicked %1")
                  .arg(fromButton ? QStringLiteral("true") : QStringLiteral("false")));
    }
    void onNotUploadedOtherClicked() override {
        print(QStringLiteral("action: onNotUploadedOtherClicked"));
    }
};
