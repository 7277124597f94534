// The file-state button: a state change with the text it already shows must
// not re-lay out the toolbar, while a change of text does; one step of the
// transfer overlay repaints the small overlay alone, never the button.

#include "benchmain.h"

#include "button/kcadynamicoptimizedwidget.h"
#include "button/kcadynamicwidget.h"
#include "button/kcafilestatebutton.h"
#include "frame/featureswitches.h"
#include "frame/virededurerozu.h"
#include "platform/hostplatform.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPointer>

#include <memory>

using namespace zizuredarazar;

namespace {

// Counts every invalidation, the first step of each re-layout of the row the
// button sits in.
class CountingLayout : public QHBoxLayout {
public:
    using QHBoxLayout::QHBoxLayout;
    void invalidate() override {
        ++invalidations;
        QHBoxLayout::invalidate();
    }
    qint64 invalidations = 0;
};

// Counts the paint events each watched widget receives and the area they cover.
class PaintCounter : public QObject {
public:
    void watch(QWidget* widget) { widget->installEventFilter(this); }
    qint64 paints(const QObject* widget) const { return counts.value(widget); }
    qint64 area(const QObject* widget) const { return areas.value(widget); }
    void reset() {
        counts.clear();
        areas.clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++counts[watched];
            const QRect r = static_cast<QPaintEvent*>(e)->rect();
            areas[watched] += qint64(r.width()) * r.height();
        }
        return false;
    }

private:
    QHash<const QObject*, qint64> counts;
    QHash<const QObject*, qint64> areas;
};

void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The classic arrow or the 2024 rotating overlay; sync assist off, so every
// state shows its text.
void useStyle(bool style2024) {
    hostplatform::setValue(QStringLiteral("product.isSupportShareAndCooperation"), false);
    hostplatform::setValue(QStringLiteral("product.isSupportShareAndCooperationV2"), false);
    hostplatform::setValue(QStringLiteral("kcmc.support.enable_cloud_style2024"), style2024);
    resetFeatureSwitchesForTesting();
}

KCAStateInfo cloudState(int major, int minor = 0, bool dirty = false, int lockType = 0) {
    KCAStateInfo s;
    s.cloudState = {2, major, minor};
    s.modifyInfo.isDirty = dirty;
    s.lockInfo.lockType = lockType;
    return s;
}

// A shown window with the button in a row.
class ButtonStage {
public:
    ButtonStage()
        : window(new QWidget)
        , row(new CountingLayout(window.get())) {
        window->resize(480, 40);
        button = new KCAFileStateButton(window.get(), 1);
        button->bindQuickToolBar(0);
        row->addWidget(button);
        row->addStretch();
        window->show();
        settle();
        item.filePath = QStringLiteral("c:/users/bench/documents/report.docx");
        item.fileId = QStringLiteral("100234567890");
    }

    // The button's state handler, then the GUI loop's turn that follows it.
    void show(const KCAStateInfo& state) {
        button->handleStateChanged(state, item, QJsonObject());
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QWidget> window;
    CountingLayout* row;
    QPointer<KCAFileStateButton> button;
    KCAStateRelatedItemInfo item;
};

enum Pattern { SameState, SameTextOtherState, AlternatingTexts };

} // namespace

// One state change handled by the button (and the GUI loop's turn after it):
// the same state again, another state with the same text ("Connecting" for
// two connecting codes), or states whose texts alternate ("Is Modified",
// "Is Locked"). Only the last may re-lay out.
static void BM_ButtonStateChange(benchmark::State& state) {
    useStyle(false);
    ButtonStage stage;
    const auto pattern = Pattern(state.range(0));
    KCAStateInfo states[2];
    switch (pattern) {
    case SameState:
        states[0] = states[1] = cloudState(10);
        break;
    case SameTextOtherState:
        states[0] = cloudState(5, 1);
        states[1] = cloudState(5, 2);
        break;
    case AlternatingTexts:
        states[0] = cloudState(6, 0, true);
        states[1] = cloudState(3, 0, false, 1);
        break;
    }
    stage.show(states[1]);
    const QString firstText = stage.button->text();
    stage.show(states[0]);
    const bool textsDiffer = firstText != stage.button->text();
    settle();

    qint64 widthChanges = 0;
    QObject::connect(stage.button, &KCAFileStateButton::textHiddenStateChanged, stage.button,
                     [&widthChanges] { ++widthChanges; });
    stage.row->invalidations = 0;
    int next = 0;
    for (auto _ : state) {
        next = 1 - next;
        stage.show(states[next]);
    }
    const qint64 relayouts = stage.row->invalidations;
    if (textsDiffer != (pattern == AlternatingTexts))
        state.SkipWithError("the states do not show the texts this case is about");
    else if (pattern == AlternatingTexts && widthChanges != qint64(state.iterations()))
        state.SkipWithError("a change of text did not change the button's width");
    else if (pattern != AlternatingTexts && widthChanges != 0)
        state.SkipWithError("a state with the text already shown changed the button's width");
    // width_changes counts the button's own resizing (a new maximum size and
    // updateGeometry); relayouts counts every invalidation of the row, from
    // whatever call on the button it came.
    state.counters["relayouts"] =
        benchmark::Counter(double(relayouts), benchmark::Counter::kAvgIterations);
    state.counters["width_changes"] =
        benchmark::Counter(double(widthChanges), benchmark::Counter::kAvgIterations);
    const char* labels[] = {"same state", "same text, other state", "alternating texts"};
    QString label = QString::fromLatin1(labels[pattern]);
    if (pattern != AlternatingTexts)
        label += relayouts == 0 ? QStringLiteral(": no relayout")
                                : QStringLiteral(": RELAYOUT although the text stayed");
    state.SetLabel(label.toStdString());
}
BENCHMARK(BM_ButtonStateChange)->ArgName("pattern")->DenseRange(0, 2);

// One step of an overlay during an upload, then the repaint it asks for. The
// overlay is taken off the frame clock so that only the measured steps run.
template <typename Overlay, typename StopTimer>
void runOverlayTick(benchmark::State& state, bool style2024, const char* slot, StopTimer stop) {
    useStyle(style2024);
    ButtonStage stage;
    stage.show(cloudState(13));
    settle();
    auto* overlay = stage.button->findChild<Overlay*>();
    if (!overlay || !overlay->isVisible()) {
        state.SkipWithError("an upload shows no overlay");
        return;
    }
    stop(overlay);
    PaintCounter counter;
    counter.watch(stage.button);
    counter.watch(overlay);
    for (auto _ : state) {
        QMetaObject::invokeMethod(overlay, slot, Qt::DirectConnection);
        QCoreApplication::processEvents();
    }
    const qint64 buttonPaints = counter.paints(stage.button);
    const qint64 overlayPaints = counter.paints(overlay);
    if (buttonPaints != 0)
        state.SkipWithError("an overlay step repainted the button");
    else if (overlayPaints == 0)
        state.SkipWithError("the overlay steps repainted nothing");
    const auto perTick = benchmark::Counter::kAvgIterations;
    state.counters["button_paints"] = benchmark::Counter(double(buttonPaints), perTick);
    state.counters["overlay_paints"] = benchmark::Counter(double(overlayPaints), perTick);
    state.counters["overlay_px_per_paint"] =
        overlayPaints ? double(counter.area(overlay)) / double(overlayPaints) : 0.0;
    state.counters["button_px"] = double(stage.button->width()) * stage.button->height();
}

static void BM_ArrowOverlayTick(benchmark::State& state) {
    runOverlayTick<KCADynamicWidget>(state, false, "onUpdateArrowOffest",
                                     [](KCADynamicWidget* w) { w->setAnimating(false); });
}
BENCHMARK(BM_ArrowOverlayTick);

static void BM_RotatingOverlayTick(benchmark::State& state) {
    runOverlayTick<KCADynamicOptimizedWidget>(
        state, true, "rotateItem", [](KCADynamicOptimizedWidget* w) { w->setRotating(false); });
}
BENCHMARK(BM_RotatingOverlayTick);

int main(int argc, char** argv) {
    return vdrbench::runBenchmarks(argc, argv, [] {
        hostplatform::setValue(QStringLiteral("dirs.resources"), QStringLiteral(VDR_RESOURCES_DIR));
        initZizuredarAzar();
    });
}
