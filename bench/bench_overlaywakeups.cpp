// How often twenty document windows animating a transfer wake the host: the
// voluntary context switches of the whole process (every thread) over a
// fixed period, with the windows uploading (each transfer started 23 ms after
// the one before) and, for the floor, with the same windows idle. Meant for a real display server
// (`xvfb-run -a`); without a display it runs on the offscreen platform and says so.

#include "shownbutton.h"
#include "statebenchsupport.h"

#include "button/kcadynamicoptimizedwidget.h"
#include "button/kcadynamicwidget.h"

#include <kxapplication.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <vector>

using namespace vdrbench;
using namespace zizuredarazar;

namespace {

constexpr int kWindows = 20;
// Time for the loop to run after the last window has started, so that showing the windows and
// their first paints fall outside the measured period.
constexpr int kWarmUpMs = 1000;
// Twenty windows 23 ms apart spread their starts over about 460 ms, so their animations do not
// begin in step.
constexpr int kStaggerMs = 23;
constexpr int kMeasureMs = 5000;
// Wake-ups per second allowed while uploading. A higher figure is only marked as missed in the
// table; it does not change the exit code.
constexpr double kTarget = 60.0;

// A running total since the process started, so only the difference between two readings means
// anything.
long voluntarySwitches() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

// The voluntary switches of each thread of the process, by thread name.
QMap<QString, long> switchesByThread() {
    // Threads that share a name are added up under one key. A thread that ends between the listing
    // and the opening of its files is skipped.
    QMap<QString, long> switches;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!comm.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly))
            continue;
        const QString name = QString::fromUtf8(comm.readAll()).trimmed();
        for (const QByteArray& line : status.readAll().split('\n')) {
            // The prefix is 24 characters long, hence mid(24). Matching at the start of the line
            // also keeps out the nonvoluntary_ctxt_switches line.
            if (line.startsWith("voluntary_ctxt_switches:"))
                switches[name] += line.mid(24).trimmed().toLong();
        }
    }
    return switches;
}

class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        paints += e->type() == QEvent::Paint;
        // Returning false lets the event go on to the overlay, which still paints as usual.
        return false;
    }
    long paints = 0;
};

// Waits inside an event loop rather than sleeping, so timers and paints go on during the wait.
void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Result {
    // Both figures are rates per second of measured time, not totals.
    double wakeUps = 0;
    double overlayPaints = 0;
    QString byThread; // wake-ups per second of each thread that woke
};

// majorState 13 uploads; 6 is synchronised and still.
Result measure(bool style2024, int majorState) {
    useStyle2024(style2024);
    std::vector<std::unique_ptr<ShownButton>> windows;
    PaintCounter counter;
    for (int i = 0; i < kWindows; ++i) {
        windows.emplace_back(new ShownButton(filePath(100 + i), 6));
        // As users work: the transfers start at moments of their own.
        runFor(kStaggerMs);
        receiver()->updateCloudState(filePath(100 + i), cloudStateObject(majorState), {});
        // Looked up after the push, and for both overlay classes, so the same code counts paints
        // in either style.
        for (QWidget* overlay : windows.back()->button->findChildren<KCADynamicWidget*>())
            overlay->installEventFilter(&counter);
        for (QWidget* overlay : windows.back()->button->findChildren<KCADynamicOptimizedWidget*>())
            overlay->installEventFilter(&counter);
    }
    runFor(kWarmUpMs);
    // Drops the paints of the start and the warm-up.
    counter.paints = 0;
    const long before = voluntarySwitches();
    const QMap<QString, long> threadsBefore = switchesByThread();
    QElapsedTimer elapsed;
    elapsed.start();
    runFor(kMeasureMs);
    // Divides by the time that really passed, since the loop may end later than asked: 300
    // switches in 5.0 s give 60 per second.
    const double seconds = double(elapsed.elapsed()) / 1000.0;
    Result result;
    result.wakeUps = double(voluntarySwitches() - before) / seconds;
    result.overlayPaints = double(counter.paints) / seconds;
    const QMap<QString, long> threadsAfter = switchesByThread();
    QStringList parts;
    for (auto t = threadsAfter.constBegin(); t != threadsAfter.constEnd(); ++t) {
        // A name missing from the first reading counts from zero. Over 5 s, 2 switches give 0.4
        // and are left out, while 3 give 0.6 and print as 1.
        const double perSecond = double(t.value() - threadsBefore.value(t.key())) / seconds;
        if (perSecond >= 0.5)
            parts << QStringLiteral("%1 %2").arg(t.key()).arg(perSecond, 0, 'f', 0);
    }
    result.byThread = parts.join(QStringLiteral(", "));
    // The next run uses the same twenty paths, so their records must not carry over into it.
    for (int i = 0; i < kWindows; ++i)
        receiver()->removeStateMgrInfo(filePath(100 + i));
    return result;
}

} // namespace

int main(int argc, char** argv) {
    // The environment has to be set before the application object is built, because Qt picks its
    // platform plugin there. A value the caller has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    // Declared before the application, so the directory is deleted only after the application is
    // gone.
    QTemporaryDir dataDir;
    if (qEnvironmentVariableIsEmpty("HOST_PLATFORM_DATA_DIR") && dataDir.isValid())
        qputenv("HOST_PLATFORM_DATA_DIR", QFile::encodeName(dataDir.path()));
    KxApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    hostplatform::setValue(QStringLiteral("dirs.resources"), QStringLiteral(VDR_RESOURCES_DIR));
    initZizuredarAzar();

    std::printf("\nPlatform %s; %d windows; voluntary context switches of all threads over %d "
                "ms.\n\n",
                qPrintable(QGuiApplication::platformName()), kWindows, kMeasureMs);
    std::printf("| windows | wake-ups per second | by thread | overlay paints per second | "
                "target |\n");
    std::printf("|---|---:|---|---:|---:|\n");
    bool met = true;
    for (bool style2024 : {false, true}) {
        const Result idle = measure(style2024, 6);
        const Result busy = measure(style2024, 13);
        const char* overlay = style2024 ? "rotations" : "arrows";
        std::printf("| %d idle (%s style) | %.1f | %s | %.1f | |\n", kWindows, overlay,
                    idle.wakeUps, qPrintable(idle.byThread), idle.overlayPaints);
        std::printf("| %d uploading (%s) | %.1f | %s | %.1f | ≤ %.0f%s |\n", kWindows, overlay,
                    busy.wakeUps, qPrintable(busy.byThread), busy.overlayPaints, kTarget,
                    busy.wakeUps <= kTarget ? "" : " (missed)");
        // A low wake-up figure proves nothing if no animation ran, so each style must have painted
        // an overlay while uploading.
        met &= busy.overlayPaints > 0;
    }
    if (!met)
        std::printf("ERROR: the uploading windows painted no overlay\n");
    return met ? 0 : 1;
}
