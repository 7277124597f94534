/*
 * Puts one state button into a real, visible window so that benchmarks can drive it as a user
 * would see it. The constructor builds and shows the widgets first, and pushes the file's state
 * through receiver() after that, running the event loop before and after the push. Callers that
 * want a given style call useStyle2024 before they construct a ShownButton.
 */
#pragma once

// A document window with a quick toolbar holding the module's button, shown,
// its file given a first state through the notification interface.

#include "statebenchsupport.h"

#include "button/kcafilestatebutton.h"
#include "frame/featureswitches.h"
#include "platform/hostplatform.h"

#include <kmainwindow.h>
#include <krbquicktoolbar.h>

#include <QCoreApplication>
#include <QJsonObject>
#include <QVBoxLayout>

#include <memory>

namespace vdrbench {

inline void settle() {
    // Events posted by the handlers of one pass get a chance in the next; a timer due later is not
    // waited for.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

inline QJsonObject stateObject(int majorState) {
    return {{QStringLiteral("cloudState"), cloudStateObject(majorState)},
            {QStringLiteral("modifyInfo"), QJsonObject{{QStringLiteral("isNew"), false},
                                                       {QStringLiteral("isDirty"), false},
                                                       {QStringLiteral("isSaving"), false}}},
            {QStringLiteral("lockInfo"),
             QJsonObject{{QStringLiteral("lockType"), 0},
                         {QStringLiteral("lockUserId"), QStringLiteral("")}}}};
}

// The classic style or the 2024 style, for every button made after.
inline void useStyle2024(bool on) {
    hostplatform::setValue(QStringLiteral("product.isSupportShareAndCooperation"), false);
    hostplatform::setValue(QStringLiteral("product.isSupportShareAndCooperationV2"), false);
    hostplatform::setValue(QStringLiteral("kcmc.support.enable_cloud_style2024"), on);
    zizuredarazar::resetFeatureSwitchesForTesting();
}

class ShownButton {
public:
    explicit ShownButton(const QString& file, int majorState = 6)
        : path(file) {
        window.reset(new KMainWindow);
        auto* central = new QWidget(window.get());
        auto* column = new QVBoxLayout(central);
        auto* toolbar = new KRbQuickToolbar(central);
        column->addWidget(toolbar);
        column->addStretch();
        window->setCentralWidget(central);
        button = new zizuredarazar::KCAFileStateButton(toolbar, 1);
        toolbar->addButton(button);
        button->bindQuickToolBar(0);
        window->resize(640, 120);
        window->show();
        settle();
        // Nothing in this class removes the record that the push leaves for path, so a benchmark
        // that also uses StoreFiles has to cover this file in the touched argument of resize.
        receiver()->updateStateMgrInfo(button, path, itemInfoObject(path), stateObject(majorState),
                                       {});
        settle();
    }

    const QString path;
    // Deleting the window deletes central and toolbar, its child and grandchild.
    std::unique_ptr<KMainWindow> window;
    zizuredarazar::KCAFileStateButton* button = nullptr;
};

} // namespace vdrbench
