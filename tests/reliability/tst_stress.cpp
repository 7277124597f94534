// Stress of the notification interface as a busy host drives it: eight
// worker threads push all five operations, to paths of their own and to paths
// they share, naming live buttons as related objects, while the GUI thread
// builds and destroys buttons and asks for states. Afterwards every record is
// what its last push made it, and every live button (through the host's
// observer) last heard its file's last announced state. Run plain and under
// ThreadSanitizer (*_tsan), bounded in count.

#include "common/testmain.h"
#include "platform/hostplatform.h"

#include "frame/virededurerozu.h"
#include "host/ikcapanelcontrol.h"
#include "host/ikcastateobserver.h"

#include <QElapsedTimer>
#include <QThread>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

using namespace zizuredarazar;

namespace {

constexpr int kWorkers = 8;
constexpr int kPushesPerWorker = 5000;
constexpr int kOwnPathsPerWorker = 4;
constexpr int kSharedPaths = 6;
constexpr int kLongLivedButtons = 12;
constexpr int kPushesPerGuiTurn = 100;

// What a record holds, in the report's terms; every push below sends whole
// objects, so each one sets its parts outright and the record after a push is
// known without the merge rules.
struct Expected {
    std::array<int, 3> cloud{{0, 0, 0}};
    std::array<bool, 3> modify{{false, false, false}};
    int lockType = 0;
    QString lockUser;
    bool operator==(const Expected& o) const {
        return cloud == o.cloud && modify == o.modify && lockType == o.lockType &&
               lockUser == o.lockUser;
    }
};

QString text(const Expected& e) {
    return QStringLiteral("%1|%2|%3 %4%5%6 %7 %8")
        .arg(e.cloud[0])
        .arg(e.cloud[1])
        .arg(e.cloud[2])
        .arg(int(e.modify[0]))
        .arg(int(e.modify[1]))
        .arg(int(e.modify[2]))
        .arg(e.lockType)
        .arg(e.lockUser);
}

Expected fromReport(const QJsonObject& r) {
    Expected e;
    const QJsonObject c = r.value(QLatin1String("cloudState")).toObject();
    e.cloud = {{c.value(QLatin1String("assistState")).toInt(),
                c.value(QLatin1String("majorState")).toInt(),
                c.value(QLatin1String("minorState")).toInt()}};
    const QJsonObject m = r.value(QLatin1String("modifyInfo")).toObject();
    e.modify = {{m.value(QLatin1String("isNew")).toBool(),
                 m.value(QLatin1String("isDirty")).toBool(),
                 m.value(QLatin1String("isSaving")).toBool()}};
    const QJsonObject l = r.value(QLatin1String("lockInfo")).toObject();
    e.lockType = l.value(QLatin1String("lockType")).toInt();
    e.lockUser = l.value(QLatin1String("lockUserId")).toString();
    return e;
}

Expected fromState(const KCAStateInfo& s) {
    Expected e;
    e.cloud = {{s.cloudState.assistState, s.cloudState.majorState, s.cloudState.minorState}};
    e.modify = {{s.modifyInfo.isNew, s.modifyInfo.isDirty, s.modifyInfo.isSaving}};
    e.lockType = s.lockInfo.lockType;
    e.lockUser = s.lockInfo.lockUserId;
    return e;
}

// One path's record as its pushes made it, and the last state its buttons
// heard of: a removal tells no one, so after one the buttons keep the state
// before it, unless a button built later was told of the emptied record.
struct PathModel {
    std::mutex order; // a push and its model update happen as one step
    Expected record;
    Expected announced;
    bool removedLast = false;
};

// Records, per button, the last state its host observer heard.
class ObservingPanel : public IKCAPanelControl {
public:
    struct Observer : IKCAStateObserver {
        void stateChanged(const KCAStateInfo& state, const KCAStateRelatedItemInfo& item,
                          const QJsonObject&) override {
            last = fromState(state);
            path = item.filePath;
            ++heard;
        }
        Expected last;
        QString path;
        int heard = 0;
    };
    IKCAStateObserver* createStateObserver(int, QPointer<QWidget> button) override {
        auto& slot = observers[button.data()];
        slot = std::make_unique<Observer>();
        return slot.get();
    }
    void releaseButton(QPointer<QWidget> button) override { observers.erase(button.data()); }
    IKCAButtonView* buttonView(QPointer<QWidget>) override { return nullptr; }
    void versionClicked(const KCAStateRelatedItemInfo&, int) override {}
    bool isPanelShown(int, const QString&) override { return false; }
    std::map<QWidget*, std::unique_ptr<Observer>> observers;
};

QJsonObject cloudJson(const std::array<int, 3>& c) {
    return {{QStringLiteral("assistState"), c[0]},
            {QStringLiteral("majorState"), c[1]},
            {QStringLiteral("minorState"), c[2]}};
}
QJsonObject modifyJson(const std::array<bool, 3>& m) {
    return {{QStringLiteral("isNew"), m[0]},
            {QStringLiteral("isDirty"), m[1]},
            {QStringLiteral("isSaving"), m[2]}};
}
QJsonObject lockJson(int type, const QString& user) {
    return {{QStringLiteral("lockType"), type},
            {QStringLiteral("lockUserId"), user},
            {QStringLiteral("lockDevName"), QStringLiteral("dev")},
            {QStringLiteral("lockDevId"), QStringLiteral("id")},
            {QStringLiteral("clientType"), QStringLiteral("pc")},
            {QStringLiteral("userVer"), QStringLiteral("1")}};
}

} // namespace

class TestStress : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void workersAndGuiThreadLoseNothing();

private:
    ObservingPanel panel;
    std::vector<std::unique_ptr<QWidget>> parents;
};

void TestStress::initTestCase() {
    hostplatform::setProfile(QJsonObject{{QStringLiteral("dpiScale"), 1.0}});
    QVERIFY(initZizuredarAzar());
    setPanelControl(&panel);
}

void TestStress::cleanupTestCase() {
    parents.clear();
    setPanelControl(nullptr);
}

void TestStress::workersAndGuiThreadLoseNothing() {
    IKCANotifyReceiverProxy* receiver = getNotifyReceiverObj();
    QVERIFY(receiver);

    // Paths: every worker's own, the shared ones, and a done marker each.
    QStringList paths;
    for (int t = 0; t < kWorkers; ++t) {
        for (int p = 0; p < kOwnPathsPerWorker; ++p)
            paths << QStringLiteral("/stress/own/%1/Doc%2.docx").arg(t).arg(p);
    }
    for (int s = 0; s < kSharedPaths; ++s)
        paths << QStringLiteral("/stress/shared/Doc%1.docx").arg(s);
    std::vector<PathModel> models(size_t(paths.size()));

    // Long-lived buttons, each showing one path; the workers name them.
    std::vector<QPointer<QWidget>> buttons;
    for (int b = 0; b < kLongLivedButtons; ++b) {
        parents.push_back(std::make_unique<QWidget>());
        QWidget* button = initZizuredarAzarButton(parents.back().get(), 1, 0);
        QVERIFY(button);
        const QString path = paths.at((b * 5) % paths.size());
        receiver->updateStateMgrInfo(
            button, path,
            {{QStringLiteral("filePath"), path}, {QStringLiteral("fileId"), QStringLiteral("f")}},
            {}, {});
        buttons.push_back(button);
    }
    std::vector<QString> buttonPaths;
    for (int b = 0; b < kLongLivedButtons; ++b)
        buttonPaths.push_back(paths.at((b * 5) % paths.size()));

    std::atomic<bool> go{false};
    std::atomic<int> finished{0};
    // Bumped by every turn of the GUI thread's loop: a worker lets the GUI
    // thread take a turn every so many pushes, so buttons come and go while
    // pushes are on their way, on any number of cores.
    std::atomic<int> guiTurns{0};
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < kWorkers; ++t) {
        QObject* related = buttons.at(size_t(t % kLongLivedButtons)).data();
        workers.emplace_back(QThread::create([&, t, related] {
            std::mt19937 random(unsigned(1000 + t));
            while (!go.load())
                QThread::yieldCurrentThread();
            for (int i = 1; i <= kPushesPerWorker; ++i) {
                if (i % kPushesPerGuiTurn == 0) {
                    const int seen = guiTurns.load();
                    while (guiTurns.load() == seen)
                        QThread::yieldCurrentThread();
                }
                const bool shared = random() % 3 == 0;
                const int index = shared
                                      ? kWorkers * kOwnPathsPerWorker + int(random() % kSharedPaths)
                                      : t * kOwnPathsPerWorker + int(random() % kOwnPathsPerWorker);
                const QString& path = paths.at(index);
                PathModel& model = models[size_t(index)];
                // Never zero, so that a push after a removal always changes the record.
                const std::array<int, 3> cloud{{1 + t, 1 + int(random() % 21), i}};
                const std::array<bool, 3> modify{
                    {bool(random() % 2), bool(random() % 2), bool(random() % 2)}};
                const int lockType = 1 + int(random() % 4);
                const QString lockUser = QStringLiteral("u%1-%2").arg(t).arg(i);
                std::lock_guard<std::mutex> lock(model.order);
                model.removedLast = false;
                switch (random() % 5) {
                case 0:
                    receiver->updateStateMgrInfo(
                        related, path, {{QStringLiteral("fileId"), QStringLiteral("f%1").arg(i)}},
                        {{QStringLiteral("cloudState"), cloudJson(cloud)},
                         {QStringLiteral("modifyInfo"), modifyJson(modify)},
                         {QStringLiteral("lockInfo"), lockJson(lockType, lockUser)}},
                        {{QStringLiteral("worker"), t}});
                    model.record.cloud = cloud;
                    model.record.modify = modify;
                    model.record.lockType = lockType;
                    model.record.lockUser = lockUser;
                    model.announced = model.record;
                    break;
                case 1:
                    receiver->updateCloudState(path, cloudJson(cloud),
                                               {{QStringLiteral("worker"), t}});
                    model.record.cloud = cloud;
                    model.announced = model.record;
                    break;
                case 2:
                    receiver->updateModifyInfo(path, cloudJson(cloud), modifyJson(modify), {});
                    model.record.cloud = cloud;
                    model.record.modify = modify;
                    model.announced = model.record;
                    break;
                case 3:
                    receiver->updateLockInfo(path, cloudJson(cloud), lockJson(lockType, lockUser),
                                             {});
                    model.record.cloud = cloud;
                    model.record.lockType = lockType;
                    model.record.lockUser = lockUser;
                    model.announced = model.record;
                    break;
                default:
                    receiver->removeStateMgrInfo(path);
                    model.record = Expected();
                    model.removedLast = true;
                    break;
                }
            }
            receiver->updateCloudState(QStringLiteral("/stress/done/%1").arg(t),
                                       cloudJson({{1, 1, 1}}), {});
            ++finished;
        }));
    }

    QElapsedTimer clock;
    clock.start();
    for (auto& worker : workers)
        worker->start();
    go = true;

    // The GUI thread meanwhile: buttons come and go, states are asked for.
    int built = 0;
    int queries = 0;
    std::mt19937 random(7);
    std::vector<std::unique_ptr<QWidget>> transient;
    while (finished.load() < kWorkers) {
        auto parent = std::make_unique<QWidget>();
        QWidget* button = initZizuredarAzarButton(parent.get(), 1, 0);
        const QString& path = paths.at(int(random() % paths.size()));
        receiver->updateStateMgrInfo(button, path, {{QStringLiteral("filePath"), path}}, {}, {});
        transient.push_back(std::move(parent));
        ++built;
        if (transient.size() > 6)
            transient.erase(transient.begin() + int(random() % transient.size()));
        QJsonObject report;
        getStateMgrInfo(paths.at(int(random() % paths.size())), report);
        ++queries;
        QCoreApplication::processEvents();
        ++guiTurns;
    }
    transient.clear();
    for (auto& worker : workers)
        worker->wait();
    for (int t = 0; t < kWorkers; ++t) {
        const QString done = QStringLiteral("/stress/done/%1").arg(t);
        QTRY_VERIFY_WITH_TIMEOUT(fromReport([&] {
                                     QJsonObject r;
                                     getStateMgrInfo(done, r);
                                     return r;
                                 }())
                                         .cloud[0] == 1,
                                 60000);
    }
    QCoreApplication::processEvents();

    int lost = 0;
    for (int p = 0; p < paths.size(); ++p) {
        QJsonObject report;
        QVERIFY(getStateMgrInfo(paths.at(p), report));
        const Expected got = fromReport(report);
        if (!(got == models[size_t(p)].record)) {
            ++lost;
            qWarning("%s: %s, last push %s", qPrintable(paths.at(p)), qPrintable(text(got)),
                     qPrintable(text(models[size_t(p)].record)));
        }
    }
    for (int b = 0; b < kLongLivedButtons; ++b) {
        QVERIFY(buttons[size_t(b)]);
        const auto& observer = panel.observers.at(buttons[size_t(b)].data());
        const int index = paths.indexOf(buttonPaths[size_t(b)]);
        const PathModel& model = models[size_t(index)];
        const bool heardLast = observer->last == model.announced ||
                               (model.removedLast && observer->last == model.record);
        if (!heardLast) {
            ++lost;
            qWarning("button of %s heard %s last, its file's last state is %s",
                     qPrintable(buttonPaths[size_t(b)]), qPrintable(text(observer->last)),
                     qPrintable(text(models[size_t(index)].announced)));
        }
    }
    // The figures docs/reliability.md quotes.
    qInfo("stress: %d workers x %d pushes, %d buttons built, %d queries, %d lost, %lld ms",
          kWorkers, kPushesPerWorker, built, queries, lost, clock.elapsed());
    QCOMPARE(lost, 0);
}

VDR_TEST_MAIN(TestStress)
#include "tst_stress.moc"
