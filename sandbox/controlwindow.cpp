/*
 * Pushes hand-made file states into the module behind an open sandbox window, and shows and
 * records what happens. push() turns the form into JSON, hands it to the host's receiver and then
 * to record(), which appends scenario lines while a record file is open. The live view has two
 * sources that meet in appendLine(): the host's line signal, and a timer that copies new journal
 * entries through pollJournals(). The switches go another way: they are read from a JSON file when
 * the window is built, and saveSwitches() writes them back without changing the running profile.
 */
#include "controlwindow.h"

#include "documentwindow.h"
#include "hostevents.h"
#include "sandboxhost.h"
#include "scenario.h"

#include "platform/hostplatform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <thread>

ControlWindow::ControlWindow(SandboxHost* host, const QString& switchesPath,
                             const QString& recordPath, QWidget* parent)
    : QMainWindow(parent)
    , m_host(host)
    , m_switchesPath(switchesPath) {
    setObjectName(QStringLiteral("controls"));
    setWindowTitle(tr("Sandbox controls"));
    // The push form and the switches in a dock over the live view, which the
    // tester can float beside a document window.
    auto* dock = new QDockWidget(tr("Control dock"), this);
    dock->setObjectName(QStringLiteral("controlDock"));
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto* forms = new QWidget(dock);
    auto* formsLayout = new QHBoxLayout(forms);
    formsLayout->addWidget(makePushForm());
    formsLayout->addWidget(makeSwitchesForm());
    dock->setWidget(forms);
    addDockWidget(Qt::TopDockWidgetArea, dock);
    m_log = new QPlainTextEdit(this);
    m_log->setReadOnly(true);
    // Past 2000 lines the oldest ones drop off the top, so a long session does not grow the view
    // without end.
    m_log->setMaximumBlockCount(2000);
    m_log->setPlaceholderText(tr("Module log lines, telemetry events and host calls appear here."));
    setCentralWidget(m_log);
    resize(760, 560);
    // Beside the document windows, but whole on a small screen even if it
    // then covers part of them.
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1540, 600);
    // QRect::right() is the last column inside the screen, hence the + 1. With the fallback
    // screen, 1539 + 1 - 760 gives 780, the preferred place; a screen 1366 wide gives 606. On a
    // screen narrower than the window the left edge wins, so the title bar starts in view.
    move(qMax(screen.left(), qMin(780, screen.right() + 1 - width())), screen.top() + 24);

    if (!recordPath.isEmpty()) {
        QDir().mkpath(QFileInfo(recordPath).absolutePath());
        // Append keeps what earlier sessions recorded. A file that cannot be opened leaves
        // m_record null, which record() takes as "do not record"; the rest of the window works as
        // usual.
        m_record = new QFile(recordPath);
        if (!m_record->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            statusBar()->showMessage(tr("Cannot record to %1").arg(recordPath));
            delete m_record;
            m_record = nullptr;
        }
    }
    // The connection type is automatic: a line emitted on another thread, such as the worker of
    // push(), is queued and reaches the text widget on the GUI thread.
    connect(host->events(), &HostEvents::line, this, &ControlWindow::appendLine);
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, &ControlWindow::pollJournals);
    // Journal entries are fetched, not signalled, so they can show up to about 300 ms late and
    // after host lines that were emitted later.
    poll->start(300);
    // Needs the combo box that makePushForm() creates, so it must stay after the forms.
    refreshWindows();
}

ControlWindow::~ControlWindow() {
    // The file has no QObject parent, so it is freed here; deleting it also closes it. Null is
    // fine.
    delete m_record;
}

QWidget* ControlWindow::makePushForm() {
    auto* box = new QGroupBox(tr("Push a state"), this);
    auto* form = new QFormLayout(box);
    m_window = new QComboBox(box);
    auto spin = [box](int max, int value) {
        auto* s = new QSpinBox(box);
        s->setRange(0, max);
        s->setValue(value);
        return s;
    };
    m_assist = spin(9, 2);
    m_major = spin(30, 6);
    m_minor = spin(999, 0);
    m_lockType = spin(4, 0);
    m_isNew = new QCheckBox(tr("new (never saved)"), box);
    m_isDirty = new QCheckBox(tr("modified"), box);
    m_historyId = new QLineEdit(box);
    m_fileId = new QLineEdit(QStringLiteral("f-1001"), box);
    // Seconds since the epoch, kept as text because push() sends the field as a string.
    m_cloudTime = new QLineEdit(QString::number(QDateTime::currentSecsSinceEpoch()), box);
    m_worker = new QCheckBox(tr("push from a worker thread"), box);
    auto* pushButton = new QPushButton(tr("Push"), box);
    connect(pushButton, &QPushButton::clicked, this, &ControlWindow::push);
    form->addRow(tr("Window"), m_window);
    form->addRow(tr("Assist state"), m_assist);
    form->addRow(tr("Major state"), m_major);
    form->addRow(tr("Minor state"), m_minor);
    form->addRow(tr("Lock type"), m_lockType);
    form->addRow(QString(), m_isNew);
    form->addRow(QString(), m_isDirty);
    form->addRow(tr("History id"), m_historyId);
    form->addRow(tr("File id"), m_fileId);
    form->addRow(tr("New cloud time (s)"), m_cloudTime);
    form->addRow(QString(), m_worker);
    form->addRow(QString(), pushButton);
    return box;
}

QWidget* ControlWindow::makeSwitchesForm() {
    auto* box = new QGroupBox(tr("Switches for the next start"), this);
    auto* layout = new QVBoxLayout(box);
    QJsonObject saved;
    QFile f(m_switchesPath);
    // A missing or unreadable file, or one that holds no JSON object, leaves saved empty, and the
    // boxes then show the values of the running profile.
    if (f.open(QIODevice::ReadOnly))
        saved = QJsonDocument::fromJson(f.readAll()).object();
    const QList<QPair<QString, QString>> keys = {
        {QStringLiteral("kcmc.values.CooperationSyncAssist.force"), tr("Sync assist")},
        {QStringLiteral("kcmc.support.enable_cloud_style2024"), tr("2024 style")},
        {QStringLiteral("kcmc.support.CloudStyle2024V2"), tr("2024 style V2 gate")},
        {QStringLiteral("kcmc.support.enable_cloud_style2024V2"), tr("2024 style V2")},
        {QStringLiteral("i18n.internationalUi"), tr("International interface")},
        {QStringLiteral("product.isSupportShareAndCooperationV2"), tr("Share and cooperation V2")},
    };
    for (const auto& key : keys) {
        auto* check = new QCheckBox(key.second, box);
        // contains() tells a saved false from a key that was never saved: with false in the file
        // and true in the profile the box is clear, and without the key it is checked.
        check->setChecked(saved.contains(key.first) ? saved.value(key.first).toBool()
                                                    : hostplatform::value(key.first).toBool());
        layout->addWidget(check);
        // Ties the box to its key, so that saveSwitches() needs no key list of its own.
        m_switches << qMakePair(key.first, check);
    }
    auto* save = new QPushButton(tr("Save for the next start"), box);
    connect(save, &QPushButton::clicked, this, &ControlWindow::saveSwitches);
    layout->addWidget(save);
    layout->addStretch(1);
    return box;
}

// Rebuilds the list from the host's open windows and selects the former one again by its name. If
// that window is gone, the combo box stays on the first entry, or on none when no window is open.
void ControlWindow::refreshWindows() {
    const QString current = m_window->currentText();
    m_window->clear();
    for (DocumentWindow* w : m_host->windows())
        m_window->addItem(w->name());
    const int index = m_window->findText(current);
    if (index >= 0)
        m_window->setCurrentIndex(index);
}

void ControlWindow::push() {
    // Windows may have opened or closed since the list was filled. The refresh comes before the
    // lookup, so a closed window is no longer offered by name.
    refreshWindows();
    DocumentWindow* w = m_host->window(m_window->currentText());
    if (!w || !w->moduleButton() || !m_host->receiver()) {
        statusBar()->showMessage(tr("No window with a module button to push to"), 4000);
        return;
    }
    // The form is read into plain values here, on the GUI thread, because the sending code may run
    // on a worker, where widgets must not be touched.
    const QJsonObject cloudState{{QStringLiteral("assistState"), m_assist->value()},
                                 {QStringLiteral("majorState"), m_major->value()},
                                 {QStringLiteral("minorState"), m_minor->value()}};
    const QJsonObject state{{QStringLiteral("cloudState"), cloudState},
                            {QStringLiteral("lockInfo"),
                             QJsonObject{{QStringLiteral("lockType"), m_lockType->value()}}},
                            {QStringLiteral("modifyInfo"),
                             QJsonObject{{QStringLiteral("isNew"), m_isNew->isChecked()},
                                         {QStringLiteral("isDirty"), m_isDirty->isChecked()}}}};
    // The ids and the time go out as typed, without a check, so an empty or non-numeric time
    // reaches the module too.
    const QJsonObject itemInfo{{QStringLiteral("filePath"), w->filePath()},
                               {QStringLiteral("fileId"), m_fileId->text()},
                               {QStringLiteral("historyId"), m_historyId->text()},
                               {QStringLiteral("newCloudVersionTime"), m_cloudTime->text()}};
    const bool worker = m_worker->isChecked();
    QObject* related = w->moduleButton();
    zizuredarazar::IKCANotifyReceiverProxy* receiver = m_host->receiver();
    const QString path = w->filePath();
    // Captures by value: the JSON and the path are copies, while the button and the receiver are
    // bare pointers that must outlive the call.
    auto send = [=] {
        receiver->updateStateMgrInfo(related, path, itemInfo, state, QJsonObject());
    };
    if (worker) {
        std::thread t(send);
        // Waiting here keeps the GUI thread from closing the window while the worker uses its
        // button. In return the receiver must not wait for the GUI thread, and whatever it posts
        // to that thread runs after push() returns.
        t.join();
    } else {
        send();
    }
    QJsonObject args{{QStringLiteral("window"), w->name()},
                     {QStringLiteral("path"), path},
                     {QStringLiteral("itemInfo"), itemInfo},
                     {QStringLiteral("state"), state}};
    // The key is present for worker pushes alone; a recorded push without it was made on the GUI
    // thread.
    if (worker)
        args.insert(QStringLiteral("thread"), QStringLiteral("worker"));
    record(QStringLiteral("updateStateMgrInfo"), args);
    m_host->events()->hostCall(QStringLiteral("push by hand to %1").arg(w->name()));
}

// Writes one push as scenario lines. The first push to a window gives openWindow and the call; a
// second one to the same window 1.5 s later gives a wait of about 1500 ms and the call. A first
// push to another window puts its openWindow before the wait.
void ControlWindow::record(const QString& call, const QJsonObject& args) {
    if (!m_record)
        return;
    // The recording replays on its own: it opens the windows it pushes to and
    // keeps the pauses the tester made between pushes.
    const QString window = args.value(QStringLiteral("window")).toString();
    if (!window.isEmpty() && !m_recordedWindows.contains(window)) {
        m_recordedWindows.insert(window);
        m_record->write(Scenario::toLine(QStringLiteral("openWindow"),
                                         QJsonObject{{QStringLiteral("window"), window},
                                                     {QStringLiteral("path"),
                                                      args.value(QStringLiteral("path"))}}) +
                        '\n');
    }
    // The timer is invalid until the first push starts it, so the recording does not begin with a
    // wait.
    if (m_sinceLastRecord.isValid())
        m_record->write(
            Scenario::toLine(QStringLiteral("wait"),
                             QJsonObject{{QStringLiteral("ms"), pauseSinceLastRecord()}}) +
            '\n');
    // Restarted after the pause has been read, so the next wait counts from this push.
    m_sinceLastRecord.start();
    m_record->write(Scenario::toLine(call, args) + '\n');
    // Empties Qt's buffer after each push, so the lines already made are not lost with the process
    // if a later push brings it down.
    m_record->flush();
}

// A tester who leaves the sandbox overnight still gets a recording that
// replays: the pause is cut to the longest a story may make.
qint64 ControlWindow::pauseSinceLastRecord() const {
    // qMin needs both arguments of one type, hence the cast. The caller has checked that the timer
    // is valid; elapsed() has no meaning before that.
    return qMin(m_sinceLastRecord.elapsed(), qint64(Scenario::maxWaitMs));
}

// Writes the state of the boxes as a whole new object, untouched boxes included. From then on the
// file, not the profile, decides what they show, and other keys it held are dropped.
void ControlWindow::saveSwitches() {
    QJsonObject o;
    for (const auto& s : qAsConst(m_switches))
        o.insert(s.first, s.second->isChecked());
    QDir().mkpath(QFileInfo(m_switchesPath).absolutePath());
    // QSaveFile writes to a temporary file and replaces the real one in commit(). If opening,
    // writing or committing fails, the earlier switches stay as they were.
    QSaveFile f(m_switchesPath);
    if (f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(o).toJson()) >= 0 && f.commit())
        statusBar()->showMessage(
            tr("Saved to %1; restart the sandbox to use them").arg(m_switchesPath), 6000);
    else
        statusBar()->showMessage(tr("Cannot write %1").arg(m_switchesPath), 6000);
}

// Keeps a count of the entries already shown for each journal. With 40 seen and 43 in the journal,
// entries 40 to 42 are appended and the count becomes 43. A journal shorter than its count has
// been emptied, so reading starts again at 0.
void ControlWindow::pollJournals() {
    const QList<hostplatform::LogLine> log = hostplatform::logJournal();
    if (log.size() < m_logSeen)
        m_logSeen = 0;
    for (int i = m_logSeen; i < log.size(); ++i)
        appendLine(QStringLiteral("log %1: %2").arg(log[i].tag, log[i].text));
    // Taken from the same list the loop ran over: an entry that arrives in the meantime is left
    // for the next poll, not skipped.
    m_logSeen = log.size();
    const QList<hostplatform::DcEvent> dc = hostplatform::dcJournal();
    if (dc.size() < m_dcSeen)
        m_dcSeen = 0;
    for (int i = m_dcSeen; i < dc.size(); ++i) {
        QStringList params;
        for (auto it = dc[i].params.constBegin(); it != dc[i].params.constEnd(); ++it)
            params << QStringLiteral("%1=%2").arg(it.key(), it.value());
        // Sorted by text, so that equal events give equal lines whatever order the container keeps
        // its parameters in.
        params.sort();
        appendLine(
            QStringLiteral("telemetry %1 {%2}").arg(dc[i].name, params.join(QStringLiteral(", "))));
    }
    m_dcSeen = dc.size();
}

void ControlWindow::appendLine(const QString& text) {
    m_log->appendPlainText(text);
}
