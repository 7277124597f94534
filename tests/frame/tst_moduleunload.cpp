/*
 * Plays two roles in one executable. Started normally it is a QtTest program that launches itself
 * once per mode with "--cycles", the mode and the module's path. In that child, runCycles() loads
 * the module, puts it to use in useOnce() and closes it again, over and over, then goes through
 * the journals and any windows that were kept. The child answers by its exit code and a closing
 * line on standard output, and the parent checks both.
 */
#include "common/recordingcontrols.h"
#include "common/testmain.h"
#include "platform/hostplatform.h"

#include "frame/virededurerozu.h"

#include <krbquicktoolbar.h>
#include <kvexcloudsettings.h>

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QProcess>
#include <QThread>
#include <QWidget>

#include <dlfcn.h>

#include <memory>
#include <vector>

// A host that loads the module, uses it, and unloads it again, one hundred
// times in one process, in each of the ways a host may have used it before the
// unload. Every host keeps strings the module handed it (log tags, the
// catalogue name, telemetry names and keys) and may keep a button alive: after
// the last unload the host reads all of them, runs its event loop, repaints
// and finally destroys what it kept. Each way runs in a process of its own, as
// the module reads its settings once per process.

namespace {

// The parent looks for the literal "cycles=100" in the child's output, so a change here needs the
// same change there.
constexpr int kCycles = 100;

// Logging switches the module's log on before the first load, Click presses the button, NoUninit
// closes the module without calling uninit, and ButtonKept holds each window past the close. Plain
// does none of these.
enum class Mode { Plain, Logging, Click, NoUninit, ButtonKept };

struct ModeName {
    const char* name;
    Mode mode;
};
// A name serves as row label, command-line argument and folder name of the child's data, so it has
// to be unique and usable in a path.
constexpr ModeName kModes[] = {{"plain", Mode::Plain},
                               {"logging", Mode::Logging},
                               {"click", Mode::Click},
                               {"no-uninit", Mode::NoUninit},
                               {"button-kept", Mode::ButtonKept}};

struct Exports {
    InitZizuredarAzarFn init = nullptr;
    InitZizuredarAzarButtonFn createButton = nullptr;
    SetActionControlFn setActions = nullptr;
    SetPanelControlFn setPanels = nullptr;
    SetCloudDataContorlFn setCloudData = nullptr;
    GetNotifyReceiverObjFn receiver = nullptr;
    GetStateMgrInfoFn stateInfo = nullptr;
    UninitZizuredarAzarFn uninit = nullptr;
};

// Fn is deduced from the target, so each field receives its export cast to its own type. The
// result is false when the name is not found.
template <typename Fn>
bool resolveInto(void* handle, const char* name, Fn& target) {
    target = reinterpret_cast<Fn>(dlsym(handle, name));
    return target != nullptr;
}

// Stops at the first missing export and leaves the later fields null, so the struct may be used
// only when this returns true.
bool resolveAll(void* handle, Exports& e) {
    return resolveInto(handle, "initZizuredarAzar", e.init) &&
           resolveInto(handle, "initZizuredarAzarButton", e.createButton) &&
           resolveInto(handle, "setActionControl", e.setActions) &&
           resolveInto(handle, "setPanelControl", e.setPanels) &&
           resolveInto(handle, "setCloudDataContorl", e.setCloudData) &&
           resolveInto(handle, "getNotifyReceiverObj", e.receiver) &&
           resolveInto(handle, "getStateMgrInfo", e.stateInfo) &&
           resolveInto(handle, "uninitZizuredarAzar", e.uninit);
}

// Returns 1 so that a caller can report and leave in one statement. The value travels up through
// main() and becomes the child's exit code.
int fail(const QString& why) {
    fprintf(stderr, "FAIL: %s\n", qPrintable(why));
    return 1;
}

// A value that is absent reads as 0, so 0 may also mean that there was no report. Waiting is
// therefore only meaningful for a non-zero state.
int majorState(const Exports& e, const QString& path) {
    QJsonObject report;
    e.stateInfo(path, report);
    return report.value(QStringLiteral("cloudState"))
        .toObject()
        .value(QStringLiteral("majorState"))
        .toInt();
}

// Runs the GUI loop until the module has merged what the workers pushed.
bool waitForMajorState(const Exports& e, const QString& path, int major) {
    // Gives up after 5000 rounds. Each unsuccessful round sleeps at least 1 ms, so a push that
    // never arrives costs five seconds or more before the cycle fails.
    for (int i = 0; i < 5000 && majorState(e, path) != major; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (majorState(e, path) != major)
            QThread::msleep(1);
    }
    return majorState(e, path) == major;
}

// One use of the module between its load and its unload.
int useOnce(const Exports& e, Mode mode, int cycle, vdrtest::RecordingHost& host,
            std::vector<std::unique_ptr<QWidget>>& kept) {
    if (!e.init())
        return fail(QStringLiteral("cycle %1: init failed").arg(cycle));
    e.setActions(&host.action);
    e.setPanels(&host.panel);
    e.setCloudData(&host.cloud);

    // The window owns the toolbar and layout. It is destroyed when this function returns, before
    // the module is closed, unless ButtonKept moves it out.
    auto window = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(window.get());
    auto* toolbar = new KRbQuickToolbar(window.get());
    layout->addWidget(toolbar);
    QWidget* button = e.createButton(toolbar, 1, 0);
    if (!button)
        return fail(QStringLiteral("cycle %1: no button").arg(cycle));
    window->resize(320, 48);
    window->show();

    // The module stays resident between cycles and may still hold earlier state. A path per cycle,
    // such as /cycles/7/Report.docx, keeps an old majorState of 7 from ending the wait too soon.
    const QString path = QStringLiteral("/cycles/%1/Report.docx").arg(cycle);
    zizuredarazar::IKCANotifyReceiverProxy* receiver = e.receiver();
    if (!receiver)
        return fail(QStringLiteral("cycle %1: no receiver").arg(cycle));
    receiver->updateStateMgrInfo(
        button, path,
        {{QStringLiteral("filePath"), path}, {QStringLiteral("fileId"), QStringLiteral("f-1")}},
        {{QStringLiteral("cloudState"),
          QJsonObject{{QStringLiteral("assistState"), 2}, {QStringLiteral("majorState"), 6}}}},
        {});
    // Receiver and path are captured by value. The pushes come from a second thread to cover a
    // host that does not report on its GUI thread.
    std::unique_ptr<QThread> worker(QThread::create([receiver, path] {
        receiver->updateCloudState(
            path, {{QStringLiteral("assistState"), 2}, {QStringLiteral("majorState"), 13}}, {});
        receiver->updateModifyInfo(path, {}, {{QStringLiteral("isDirty"), true}}, {});
        receiver->updateLockInfo(path, {},
                                 {{QStringLiteral("lockType"), 3},
                                  {QStringLiteral("lockUserId"), QStringLiteral("u-1")}},
                                 {});
        // The majorState runs 6, 13, 7. As 7 differs from both earlier values, seeing it means
        // that this last push has been merged.
        receiver->updateCloudState(
            path, {{QStringLiteral("assistState"), 2}, {QStringLiteral("majorState"), 7}}, {});
    }));
    worker->start();
    // Blocks the GUI thread until the worker is done, so a push must not wait for the GUI loop.
    // Merging is left to the event processing in waitForMajorState().
    worker->wait();
    if (!waitForMajorState(e, path, 7))
        return fail(QStringLiteral("cycle %1: the workers' pushes never arrived").arg(cycle));
    button->repaint();

    if (mode == Mode::Click) {
        QTest::mouseClick(button, Qt::LeftButton);
        // The click is delivered before mouseClick() returns, so the host's journal can be checked
        // at once.
        if (!host.journal.calls.contains(QStringLiteral("ButtonView::notify btnClicked {}")))
            return fail(QStringLiteral("cycle %1: the click did not reach the host").arg(cycle));
    }
    if (mode != Mode::NoUninit)
        e.uninit();
    // Handing the window over keeps its button alive beyond dlclose(), once for each cycle.
    if (mode == Mode::ButtonKept)
        kept.push_back(std::move(window));
    // Without this, the click check of the next cycle could be met by this cycle's entry.
    host.journal.clear();
    return 0;
}

// What a host does with what it kept once the module is gone.
int useWhatTheHostKept(std::vector<std::unique_ptr<QWidget>>& kept) {
    // The three sums are just printed, with no expected value. The aim is to go through each
    // string after the last close.
    int tagBytes = 0;
    for (const hostplatform::LogLine& line : hostplatform::logJournal())
        tagBytes += line.tag.size() + line.text.size();
    int eventBytes = 0;
    for (const hostplatform::DcEvent& event : hostplatform::dcJournal()) {
        eventBytes += event.name.size();
        for (auto it = event.params.cbegin(); it != event.params.cend(); ++it)
            eventBytes += it.key().size() + it.value().size();
    }
    int callBytes = 0;
    for (const QString& call : hostplatform::callJournal())
        callBytes += call.size();
    // The list is empty except in ButtonKept mode. Resizing, repainting and the tooltip event make
    // the kept widgets run their code after the module was closed.
    for (auto& window : kept) {
        window->resize(360, 52);
        window->repaint();
        for (QWidget* child : window->findChildren<QWidget*>()) {
            QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), child->mapToGlobal(QPoint(2, 2)));
            QCoreApplication::sendEvent(child, &hover);
            child->update();
        }
    }
    // Delivers the updates queued above while the widgets still exist. The second round, after
    // clear(), delivers what their destruction left behind.
    QCoreApplication::processEvents();
    kept.clear();
    QCoreApplication::processEvents();
    printf("log=%d telemetry=%d calls=%d\n", tagBytes, eventBytes, callBytes);
    return 0;
}

int runCycles(const QString& modulePath, Mode mode) {
    // Must come before the first dlopen(), since the module would not notice a setting changed
    // later in the process.
    if (mode == Mode::Logging) {
        krt::KVEXCloudSettings settings;
        settings.setValue(QStringLiteral("usercenter/zizuredarazar/zizuredarAzarLog"), true);
    }
    // The module receives pointers to these controls and remains in memory, so the host is static
    // and outlives this function.
    static vdrtest::RecordingHost host;
    std::vector<std::unique_ptr<QWidget>> kept;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        // RTLD_NOW resolves the module's functions during loading, so one that is missing shows up
        // here and not in the middle of a cycle. RTLD_LOCAL keeps its symbols from serving other
        // libraries.
        void* handle = dlopen(modulePath.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return fail(QStringLiteral("cannot load: %1").arg(QString::fromLocal8Bit(dlerror())));
        Exports e;
        if (!resolveAll(handle, e))
            return fail(QStringLiteral("an export is missing"));
        if (const int failed = useOnce(e, mode, cycle, host, kept))
            return failed;
        if (dlclose(handle) != 0)
            return fail(QStringLiteral("cannot unload: %1").arg(QString::fromLocal8Bit(dlerror())));
        // Runs whatever the cycle left in the event queue now that the handle has been given back.
        QCoreApplication::processEvents();
    }
    // Guards against an empty success: if the setting had no effect, this mode would test nothing
    // beyond Plain.
    if (mode == Mode::Logging && hostplatform::logJournal().isEmpty())
        return fail(QStringLiteral("logging was on, yet nothing was logged"));
    if (mode == Mode::Click && hostplatform::dcJournal().isEmpty())
        return fail(QStringLiteral("clicks posted no telemetry"));
    // Resident still: once loaded, the module pins itself for the process's life.
    void* again = dlopen(modulePath.toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD gives a handle only if the library is already mapped, so null means that the
    // last dlclose() removed it.
    if (!again)
        return fail(QStringLiteral("the module was unmapped by dlclose"));
    // A successful RTLD_NOLOAD also counts as a reference, which is returned here.
    dlclose(again);
    if (const int failed = useWhatTheHostKept(kept))
        return failed;
    printf("cycles=%d\n", kCycles);
    return 0;
}

} // namespace

class TestModuleUnload : public QObject {
    Q_OBJECT

private slots:
    void cyclesNeverCrashTheHost_data();
    void cyclesNeverCrashTheHost();
};

void TestModuleUnload::cyclesNeverCrashTheHost_data() {
    QTest::addColumn<QString>("mode");
    for (const ModeName& m : kModes)
        QTest::newRow(m.name) << QString::fromLatin1(m.name);
}

// The host's process runs on after the last unload, and ends normally.
void TestModuleUnload::cyclesNeverCrashTheHost() {
    QFETCH(QString, mode);
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Each mode gets its own data folder, such as <data>/click, so the log setting written by the
    // logging mode cannot switch logging on in another.
    env.insert(QStringLiteral("HOST_PLATFORM_DATA_DIR"),
               hostplatform::dataDir() + QStringLiteral("/") + mode);
    // The sanitized build checks the host process's leaks at its exit.
    if (qEnvironmentVariableIsSet("VDR_CHILD_ASAN_OPTIONS"))
        env.insert(QStringLiteral("ASAN_OPTIONS"), qEnvironmentVariable("VDR_CHILD_ASAN_OPTIONS"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--cycles"), mode, QStringLiteral(VDR_CYCLE_MODULE_PATH)});
    QVERIFY(child.waitForFinished(240000));
    const QByteArray out = child.readAllStandardOutput();
    QByteArray err;
    // Leaves out the platform plugin's notices about propagateSizeHints, which would crowd the
    // real error out of the 3000 bytes shown.
    for (const QByteArray& line : child.readAllStandardError().split('\n')) {
        if (!line.contains("propagateSizeHints"))
            err += line + '\n';
    }
    // Checked before the exit code, which means nothing after a crash.
    QVERIFY2(
        child.exitStatus() == QProcess::NormalExit,
        qPrintable(QStringLiteral("the host crashed: ") + QString::fromLocal8Bit(err.right(3000))));
    QVERIFY2(child.exitCode() == 0, qPrintable(QString::fromLocal8Bit(out + err).right(3000)));
    // Printed after the last step, so finding it shows that the child ran all its cycles and did
    // not merely leave early with code 0.
    QVERIFY2(out.contains("cycles=100"), out.constData());
}

int main(int argc, char** argv) {
    // Only this exact form selects the child's role. Any other command line goes to QtTest, so its
    // usual options keep working.
    if (argc == 4 && qstrcmp(argv[1], "--cycles") == 0) {
        KxApplication app(argc, argv);
        for (const ModeName& m : kModes) {
            if (qstrcmp(argv[2], m.name) == 0)
                return runCycles(QString::fromLocal8Bit(argv[3]), m.mode);
        }
        // Reached when no mode matches, so a misspelt name fails the child instead of passing
        // without a cycle.
        return fail(QStringLiteral("unknown mode %1").arg(QString::fromLocal8Bit(argv[2])));
    }
    KxApplication app(argc, argv);
    TestModuleUnload tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_moduleunload.moc"
