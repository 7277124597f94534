// What a push and a repaint cost with many documents open, each beside what
// it costs with one: the update-time refresher among a thousand synchronised
// buttons, a push among ten thousand records, the repaint of a window with a
// thousand animating buttons; and the two push paths against the Qt work they
// cannot do without. Interleaved rounds, medians, ratios with their targets.

#include "benchmain.h"
#include "interleavedrounds.h"
#include "shownbutton.h"
#include "statebenchsupport.h"

#include "button/kcabackdropscheduler.h"
#include "button/kcadynamicoptimizedwidget.h"
#include "button/kcadynamicwidget.h"
#include "button/kcafilestatebutton.h"
#include "state/kcastatejson.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QIcon>
#include <QMetaMethod>
#include <QToolButton>

#include <memory>
#include <vector>

using namespace vdrbench;
using namespace zizuredarazar;

// The floor of a push that changes nothing: a slot found once, invoked
// directly, doing the merge the state manager does.
class MergeTarget : public QObject {
    Q_OBJECT
public:
    KCACloudState record;
    qint64 changes = 0;

public slots:
    void merge(const QString& path, const QJsonObject& cloudState, const QJsonObject&) {
        if (!path.isEmpty() && !cloudState.isEmpty())
            changes += parseCloudState(cloudState, record);
    }
};

namespace {

constexpr int kButtons = 1000;
constexpr int kFiles = 10000;

QString otherPath(int i) {
    return QStringLiteral("D:/Many Windows/Document %1.docx").arg(i, 4, 10, QLatin1Char('0'));
}

// Synchronised times spread over the last two years: each wording changes at
// another moment.
QJsonObject syncedItemInfo(const QString& path, int i) {
    QJsonObject item = itemInfoObject(path);
    const qint64 when = QDateTime::currentSecsSinceEpoch() - qint64(i) * 61 * 1009;
    item.insert(QStringLiteral("newCloudVersionTime"), QString::number(when));
    return item;
}

// Buttons of their own files, not shown, each showing a state; their
// records go with them.
class OtherButtons {
public:
    OtherButtons(int count, int majorState) {
        for (int i = 0; i < count; ++i) {
            auto* b = new KCAFileStateButton(&parent, 1);
            receiver()->updateStateMgrInfo(b, otherPath(i), syncedItemInfo(otherPath(i), i),
                                           stateObject(majorState), {});
            buttons.push_back(b);
        }
    }
    ~OtherButtons() {
        for (int i = 0; i < int(buttons.size()); ++i)
            receiver()->removeStateMgrInfo(otherPath(i));
    }
    OtherButtons(const OtherButtons&) = delete;
    OtherButtons& operator=(const OtherButtons&) = delete;

    QWidget parent;
    std::vector<KCAFileStateButton*> buttons;
};

} // namespace

// Row 1: a document modified, then saved and synchronised again, while
// `others` buttons show synchronised times.
static void BM_ModifiedSyncedPair(benchmark::State& state) {
    useStyle2024(false);
    StoreFiles::instance().resize(0);
    OtherButtons others(int(state.range(0)), 6);
    QWidget parent;
    const QString path = filePath(kFiles + 2);
    auto* button = new KCAFileStateButton(&parent, 1);
    receiver()->updateStateMgrInfo(button, path, syncedItemInfo(path, 0), stateObject(6), {});
    const QJsonObject cloud = cloudStateObject(6);
    const QJsonObject dirty{{QStringLiteral("isNew"), false},
                            {QStringLiteral("isDirty"), true},
                            {QStringLiteral("isSaving"), false}};
    const QJsonObject clean{{QStringLiteral("isNew"), false},
                            {QStringLiteral("isDirty"), false},
                            {QStringLiteral("isSaving"), false}};
    const QString synced = button->text();
    qint64 wrong = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        receiver()->updateModifyInfo(path, cloud, dirty, {});
        const bool modified = button->text() != synced;
        receiver()->updateModifyInfo(path, cloud, clean, {});
        state.SetIterationTime(double(timer.nsecsElapsed()) * 1e-9);
        wrong += !modified || button->text() != synced;
        QCoreApplication::processEvents();
    }
    receiver()->removeStateMgrInfo(path);
    if (wrong)
        state.SkipWithError("the pair did not show modified, then the synchronised time");
}
BENCHMARK(BM_ModifiedSyncedPair)->ArgName("others")->Arg(0)->Arg(kButtons)->UseManualTime();

// Row 2: a changing push for one file whose button listens, with `files`
// records in the store.
static void BM_PushAmongFiles(benchmark::State& state) {
    StoreFiles::instance().resize(int(state.range(0)), 1);
    Subscribers subscribers(1);
    const QString path = filePath(0);
    const QJsonObject states[2] = {cloudStateObject(6), cloudStateObject(13)};
    const QJsonObject extra;
    receiver()->updateCloudState(path, states[0], extra);
    subscribers.heard = 0;
    int next = 0;
    for (auto _ : state) {
        next = 1 - next;
        receiver()->updateCloudState(path, states[next], extra);
    }
    if (subscribers.heard != qint64(state.iterations()))
        state.SkipWithError("the file's button did not hear every push exactly once");
}
BENCHMARK(BM_PushAmongFiles)->ArgName("files")->Arg(1)->Arg(kFiles + 1);

// Row 3: a whole repaint of a window holding a thousand buttons, all of them
// uploading (their overlays held still, so that only the repaint runs) or
// none, until the backdrops that follow it are in place.
static void BM_FullRepaint(benchmark::State& state) {
    const bool animating = state.range(0) != 0;
    useStyle2024(state.range(1) != 0);
    StoreFiles::instance().resize(0);
    QWidget window;
    window.resize(2000, 1300);
    std::vector<KCAFileStateButton*> buttons;
    for (int i = 0; i < kButtons; ++i) {
        auto* b = new KCAFileStateButton(&window, 1);
        b->setGeometry(4 + (i % 20) * 99, 4 + (i / 20) * 25, 96, 24);
        buttons.push_back(b);
    }
    window.show();
    settle();
    for (int i = 0; i < kButtons; ++i)
        receiver()->updateStateMgrInfo(buttons[std::size_t(i)], otherPath(i),
                                       syncedItemInfo(otherPath(i), i),
                                       stateObject(animating ? 13 : 6), {});
    int overlays = 0;
    for (KCAFileStateButton* b : buttons) {
        for (auto* arrow : b->findChildren<KCADynamicWidget*>()) {
            arrow->setAnimating(false);
            overlays += arrow->isVisible();
        }
        for (auto* rotating : b->findChildren<KCADynamicOptimizedWidget*>()) {
            rotating->setRotating(false);
            overlays += rotating->isVisible();
        }
    }
    settle();
    const int rendersBefore = KCABackdropScheduler::rendersForTesting();
    for (auto _ : state) {
        window.repaint();
        QCoreApplication::processEvents();
    }
    const int renders = KCABackdropScheduler::rendersForTesting() - rendersBefore;
    for (int i = 0; i < kButtons; ++i)
        receiver()->removeStateMgrInfo(otherPath(i));
    if (overlays != (animating ? kButtons : 0))
        state.SkipWithError("the buttons do not show the overlays this case is about");
    state.counters["backdrop_renders"] =
        benchmark::Counter(double(renders), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullRepaint)->ArgNames({"animating", "style2024"})->ArgsProduct({{0, 1}, {0, 1}});

// Row 4: a push that changes nothing, against a slot found once and invoked
// directly that does the same merge.
static void BM_NoChangePush(benchmark::State& state) {
    pushUnchangedCloudState(state, kFiles);
}
BENCHMARK(BM_NoChangePush);

static void BM_FloorResolvedInvokeAndMerge(benchmark::State& state) {
    MergeTarget target;
    const QMetaMethod merge = target.metaObject()->method(
        target.metaObject()->indexOfSlot("merge(QString,QJsonObject,QJsonObject)"));
    const QString path = filePath(0);
    const QJsonObject cloud = cloudStateObject(6);
    const QJsonObject extra;
    parseCloudState(cloud, target.record);
    bool invoked = merge.isValid();
    for (auto _ : state)
        invoked &= merge.invoke(&target, Qt::DirectConnection, Q_ARG(const QString&, path),
                                Q_ARG(const QJsonObject&, cloud), Q_ARG(const QJsonObject&, extra));
    if (!invoked || target.changes != 0)
        state.SkipWithError("the floor's slot was not invoked, or its merge changed the record");
}
BENCHMARK(BM_FloorResolvedInvokeAndMerge);

// Row 5: a push that changes the text and icon of a shown button, until it
// returns, against the same text and icon changes made on a plain tool
// button with the text's advance measured.
static const int kChangingStates[] = {6, 7, 10, 21};

static void BM_ChangingPush(benchmark::State& state) {
    StoreFiles::instance().resize(kFiles);
    useStyle2024(false);
    ShownButton shown(filePath(kFiles + 1));
    const QJsonObject extra;
    int next = 0;
    qint64 textChanges = 0;
    for (auto _ : state) {
        next = (next + 1) % 4;
        const QJsonObject cloud = cloudStateObject(kChangingStates[next]);
        const QString before = shown.button->text();
        QElapsedTimer timer;
        timer.start();
        receiver()->updateCloudState(shown.path, cloud, extra);
        state.SetIterationTime(double(timer.nsecsElapsed()) * 1e-9);
        textChanges += shown.button->text() != before;
        QCoreApplication::processEvents();
    }
    if (textChanges != qint64(state.iterations()))
        state.SkipWithError("a push did not change the button's text");
}
BENCHMARK(BM_ChangingPush)->UseManualTime();

static void BM_FloorQtWorkOfAChange(benchmark::State& state) {
    useStyle2024(false);
    ShownButton shown(filePath(kFiles + 1));
    // The texts and icons the pushes above show, taken from the button.
    QStringList texts;
    QList<QIcon> icons;
    for (int major : kChangingStates) {
        receiver()->updateCloudState(shown.path, cloudStateObject(major), {});
        texts << shown.button->text();
        icons << shown.button->icon();
    }
    QToolButton plain(shown.window.get());
    plain.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    plain.show();
    settle();
    int next = 0;
    qint64 advance = 0;
    for (auto _ : state) {
        next = (next + 1) % 4;
        QElapsedTimer timer;
        timer.start();
        plain.setText(texts.at(next));
        plain.setIcon(icons.at(next));
        advance += QFontMetrics(plain.font()).horizontalAdvance(plain.text());
        state.SetIterationTime(double(timer.nsecsElapsed()) * 1e-9);
        QCoreApplication::processEvents();
    }
    if (advance <= 0)
        state.SkipWithError("the texts have no advance");
}
BENCHMARK(BM_FloorQtWorkOfAChange)->UseManualTime();

namespace {

const Row kRows[] = {
    {"modified → synced pair with 1 000 other synced buttons",
     "BM_ModifiedSyncedPair/others:1000/manual_time", "the same pair with none",
     "BM_ModifiedSyncedPair/others:0/manual_time", 1.2, 1},
    {"push for one file with 10 000 other files", "BM_PushAmongFiles/files:10001",
     "the same push with 1 file", "BM_PushAmongFiles/files:1", 1.1, 1},
    {"full repaint, 1 000 buttons uploading (arrows)", "BM_FullRepaint/animating:1/style2024:0",
     "the same window, none uploading", "BM_FullRepaint/animating:0/style2024:0", 1.5, 1},
    {"full repaint, 1 000 buttons uploading (rotations)", "BM_FullRepaint/animating:1/style2024:1",
     "the same window, none uploading", "BM_FullRepaint/animating:0/style2024:1", 1.5, 1},
    {"push that changes nothing: `updateCloudState`", "BM_NoChangePush",
     "resolved `QMetaMethod` invoke + the same merge", "BM_FloorResolvedInvokeAndMerge", 1.2, 1},
    {"push that changes text and icon of a shown button, until it returns",
     "BM_ChangingPush/manual_time", "`setText`, `setIcon`, text advance",
     "BM_FloorQtWorkOfAChange/manual_time", 1.5, 1},
};

} // namespace

int main(int argc, char** argv) {
    const int rounds = takeRounds(argc, argv);
    return vdrbench::runInHost(argc, argv, [rounds] {
        hostplatform::setValue(QStringLiteral("dirs.resources"), QStringLiteral(VDR_RESOURCES_DIR));
        initZizuredarAzar();
        return runRounds(rounds, kRows);
    });
}

#include "bench_manywindows.moc"
