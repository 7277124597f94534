// The smallest host of the module: loads the installed plug-in with QLibrary,
// hands it the three controls, opens one document window with a quick
// toolbar, pushes states from a worker thread, clicks the button, and prints
// every host call it receives.

#include "printer.h"
#include "printingactioncontrol.h"
#include "printingclouddatacontrol.h"
#include "printingpanelcontrol.h"

#include <virededurerozu/virededurerozu.h>

#include <kmainwindow.h>
#include <krbquicktoolbar.h>
#include <kxapplication.h>

#include <QAbstractButton>
#include <QEventLoop>
#include <QJsonObject>
#include <QLibrary>
#include <QMouseEvent>
#include <QTimer>

#include <thread>

namespace {

// The module's entry points, null until resolveAll fills them. They may be called only after it
// has returned true.
struct Exports {
    InitZizuredarAzarFn init = nullptr;
    InitZizuredarAzarButtonFn button = nullptr;
    SetActionControlFn setActionControl = nullptr;
    SetPanelControlFn setPanelControl = nullptr;
    SetCloudDataContorlFn setCloudDataControl = nullptr;
    GetNotifyReceiverObjFn receiver = nullptr;
    GetStateMgrInfoFn stateInfo = nullptr;
    UninitZizuredarAzarFn uninit = nullptr;
};

// Fn is deduced from the field passed as target, so the cast takes that field's type. The lookup
// is by name alone: a signature that differs from the module's would go unnoticed here.
template <typename Fn>
bool resolve(QLibrary& library, const char* name, Fn& target) {
    target = reinterpret_cast<Fn>(library.resolve(name));
    if (!target)
        print(QStringLiteral("missing export: %1").arg(QLatin1String(name)));
    return target != nullptr;
}

bool resolveAll(QLibrary& library, Exports& x) {
    bool ok = resolve(library, "initZizuredarAzar", x.init);
    // The &= evaluates its right side even when ok is already false, so one run names every
    // missing export. With && the first miss would hide the others.
    ok &= resolve(library, "initZizuredarAzarButton", x.button);
    ok &= resolve(library, "setActionControl", x.setActionControl);
    ok &= resolve(library, "setPanelControl", x.setPanelControl);
    ok &= resolve(library, "setCloudDataContorl", x.setCloudDataControl);
    ok &= resolve(library, "getNotifyReceiverObj", x.receiver);
    ok &= resolve(library, "getStateMgrInfo", x.stateInfo);
    ok &= resolve(library, "uninitZizuredarAzar", x.uninit);
    return ok;
}

QJsonObject cloudState(int assist, int major) {
    return {{QStringLiteral("assistState"), assist},
            {QStringLiteral("majorState"), major},
            {QStringLiteral("minorState"), 0}};
}

// Runs the event loop until the observer has heard `count` more changes, or
// five seconds have passed.
bool waitForChanges(PrintingStateObserver& observer, int count) {
    QEventLoop loop;
    int seen = 0;
    observer.changed = [&] {
        // Equality rather than >= makes quit run once, though later changes still raise the count.
        if (++seen == count)
            loop.quit();
    };
    // The loop is the timer's context object, so a timer still pending when this function returns
    // is dropped along with it.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    // The callback refers to locals of this function, so it must be gone before they are.
    observer.changed = nullptr;
    return seen >= count;
}

// Sends a press and then a release at the button's centre, since a Qt button counts as clicked on
// the release. Both events are delivered before the function returns, which lets them live on the
// stack.
void click(QWidget* button) {
    const QPoint centre = button->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The fourth argument is the set of buttons held after the event, hence none for a release.
    QMouseEvent release(QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(button, &press);
    QCoreApplication::sendEvent(button, &release);
}

} // namespace

int main(int argc, char** argv) {
    KxApplication app(argc, argv);
    const QString path = QStringLiteral("C:/Docs/Report.docx");

    QLibrary library(QStringLiteral(VDR_MODULE_FILE));
    // Keeps the module mapped until the process ends, so that its code and the objects it handed
    // out stay valid whatever is destroyed after main's last call into it.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        print(QStringLiteral("cannot load the module: %1").arg(library.errorString()));
        return 1;
    }
    Exports x;
    if (!resolveAll(library, x))
        return 1;
    print(QStringLiteral("module loaded: eight exports"));
    print(QStringLiteral("initZizuredarAzar: %1").arg(QLatin1String(x.init() ? "true" : "false")));

    // Declared before the window, so these controls are destroyed after it. The module gets plain
    // pointers to them, and they stay alive past the uninit call below.
    PrintingActionControl action;
    PrintingPanelControl panel;
    PrintingCloudDataControl cloudData;
    x.setActionControl(&action);
    x.setPanelControl(&panel);
    x.setCloudDataControl(&cloudData);
    // Fetched once here and then used from the worker thread, which the receiver's interface
    // allows.
    zizuredarazar::IKCANotifyReceiverProxy* receiver = x.receiver();
    if (!receiver)
        return 1;

    KMainWindow window;
    auto* toolbar = new KRbQuickToolbar(&window);
    window.setMenuWidget(toolbar);
    // The window's address travels as a plain integer, the host context of this button.
    QWidget* button = x.button(toolbar, 1, reinterpret_cast<quintptr>(&window));
    if (!button) {
        print(QStringLiteral("no button"));
        return 1;
    }
    toolbar->addButton(button);
    window.resize(640, 200);
    window.show();

    // The host's cloud service reports from its own thread: first what the
    // window shows, then that a newer version waits in the cloud.
    std::thread worker([&] {
        // The path ties the calls together: the first push binds the button to it, and the second
        // names only the path. The major state goes from 6 to 7 between them.
        const QJsonObject item{{QStringLiteral("filePath"), path},
                               {QStringLiteral("fileId"), QStringLiteral("f-1001")}};
        receiver->updateStateMgrInfo(button, path, item,
                                     {{QStringLiteral("cloudState"), cloudState(2, 6)}}, {});
        receiver->updateCloudState(path, cloudState(2, 7), {});
    });
    // The GUI thread is blocked until both pushes have returned, and changes are counted only once
    // waitForChanges has set its callback. The example therefore relies on both states reaching
    // the observer through the event loop.
    worker.join();
    // Two changes are expected, one for each push.
    const bool heard = waitForChanges(panel.observer, 2);
    auto* shown = qobject_cast<QAbstractButton*>(button);
    // Printed before the result is tested, so that a run that timed out still shows what the
    // button displayed.
    print(QStringLiteral("button text: %1").arg(shown ? shown->text() : QString()));
    if (!heard)
        return 1;

    click(button);

    // The report is filled through a reference. A missing cloudState or majorState would print as
    // 0, because Qt's JSON lookups give default values for absent keys.
    QJsonObject report;
    x.stateInfo(path, report);
    print(QStringLiteral("getStateMgrInfo: majorState=%1")
              .arg(report.value(QStringLiteral("cloudState"))
                       .toObject()
                       .value(QStringLiteral("majorState"))
                       .toInt()));

    // The button goes while the module is still initialised and the panel control is still alive
    // to hear of its release. Deleting a child also takes it out of its Qt parent, so the window
    // won't delete it again.
    delete button;
    x.uninit();
    print(QStringLiteral("uninitZizuredarAzar: done"));
    return 0;
}
