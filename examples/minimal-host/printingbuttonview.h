/*
 * Prints what the module asks a button's view to show, without opening any window. It keeps no
 * state, so a single object can serve every button.
 */
#pragma once

#include "printer.h"

#include <virededurerozu/ikcabuttonview.h>

#include <QJsonDocument>

// The host's view of one button: prints the panels and notices it is asked for.
class PrintingButtonView final : public zizuredarazar::IKCAButtonView {
public:
    void showPanel(int panelType, const zizuredarazar::KCAStateInfo&,
                   const zizuredarazar::KCAStateRelatedItemInfo& item,
                   const QJsonObject& data) override {
        // The inner arg call fills %2 and %3 in one pass, so a path that contains "%3" is printed
        // as it is. Compact JSON keeps the output on one line.
        print(QStringLiteral("view: showPanel %1 %2 %3")
                  .arg(panelType)
                  .arg(item.filePath,
                       QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact))));
    }
    void showToolTip(const QPoint&) override { print(QStringLiteral("view: showToolTip")); }
    void notify(const QString& name, const QJsonObject&) override {
        print(QStringLiteral("view: notify %1").arg(name));
    }
};
