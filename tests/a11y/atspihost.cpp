// A small host for the assistive-technology test: one document window with
// the host's own toolbar buttons, the module's button and a document. The
// module is loaded as a host loads it. The host reads one JSON command per
// line on stdin and answers on stdout:
//   {"cmd":"push","itemInfo":{...},"state":{...}}  a state for the window's file
//   {"cmd":"sync"}  prints the host calls and telemetry events since the last
//                   sync, one "CALL ..." or "EVENT ..." line each, then "SYNC"
//   {"cmd":"focus"}  gives the module's button the keyboard focus, as Tab does
//   {"cmd":"quit"}
// It prints "READY" once the window is shown and active.

#include "common/recordingcontrols.h"
#include "moduleloader.h"
#include "platform/hostplatform.h"
#include "sandboxbuttonview.h"

#include <kmainwindow.h>
#include <krbquicktoolbar.h>
#include <ktoolbutton.h>
#include <kxapplication.h>

#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

const QString FilePath = QStringLiteral("C:/Users/Demo/Documents/Quarterly report.docx");

void say(const QString& line) {
    printf("%s\n", qPrintable(line));
    fflush(stdout);
}

KToolButton* hostButton(QWidget* parent, const QString& text) {
    auto* b = new KToolButton(parent);
    b->setText(text);
    b->setToolTip(text);
    b->setButtonStyle(3);
    b->setAutoRaise(true);
    return b;
}

// Records each call to the button view, as the other fakes do, and opens the
// sandbox's panels for it, so that the client meets them too.
class PanelOpeningView : public vdrtest::RecordingButtonView {
public:
    explicit PanelOpeningView(vdrtest::CallJournal* calls)
        : RecordingButtonView(calls) {}
    void showPanel(int panelType, const zizuredarazar::KCAStateInfo& state,
                   const zizuredarazar::KCAStateRelatedItemInfo& item,
                   const QJsonObject& data) override {
        RecordingButtonView::showPanel(panelType, state, item, data);
        if (panels)
            panels->showPanel(panelType, state, item, data);
    }
    std::unique_ptr<SandboxButtonView> panels;
};

class PanelOpeningControl : public vdrtest::RecordingPanelControl {
public:
    explicit PanelOpeningControl(vdrtest::CallJournal* calls)
        : RecordingPanelControl(calls)
        , opening(calls) {}
    zizuredarazar::IKCAButtonView* buttonView(QPointer<QWidget> button) override {
        RecordingPanelControl::buttonView(button);
        return &opening;
    }
    PanelOpeningView opening;
};

class Host : public QObject {
public:
    bool start(const QString& modulePath, QString* error) {
        if (!loader.load(modulePath, error))
            return false;
        const ModuleLoader::Exports& x = loader.exports();
        x.initZizuredarAzar();
        x.setActionControl(&recording.action);
        x.setPanelControl(&panel);
        x.setCloudDataContorl(&recording.cloud);
        receiver = x.getNotifyReceiverObj();
        if (!receiver) {
            *error = QStringLiteral("the module gave no notification interface");
            return false;
        }
        buildWindow();
        return true;
    }

    void buildWindow() {
        window = new KMainWindow;
        window->setWindowTitle(QStringLiteral("Quarterly report.docx - test host"));
        auto* central = new QWidget(window);
        auto* column = new QVBoxLayout(central);
        auto* toolbar = new KRbQuickToolbar(central);
        for (const char* text : {"Save", "Undo", "Redo", "Print"})
            toolbar->addButton(hostButton(toolbar, QString::fromLatin1(text)));
        auto* document = new QPlainTextEdit(central);
        document->setAccessibleName(QStringLiteral("Document"));
        column->addWidget(toolbar);
        column->addWidget(document);
        window->setCentralWidget(central);
        // As a host does: its own items first, the module's button last.
        button = loader.exports().initZizuredarAzarButton(toolbar, 1,
                                                          reinterpret_cast<quintptr>(window));
        toolbar->addButton(button);
        panel.opening.panels = std::make_unique<SandboxButtonView>(button, nullptr);
        window->resize(640, 240);
        window->show();
        window->activateWindow();
    }

    void command(const QByteArray& line) {
        const QJsonObject c = QJsonDocument::fromJson(line).object();
        const QString cmd = c.value(QStringLiteral("cmd")).toString();
        if (cmd == QLatin1String("push")) {
            QJsonObject item = c.value(QStringLiteral("itemInfo")).toObject();
            item.insert(QStringLiteral("filePath"), FilePath);
            receiver->updateStateMgrInfo(
                button, FilePath, item, c.value(QStringLiteral("state")).toObject(), QJsonObject());
        } else if (cmd == QLatin1String("sync")) {
            for (const QString& call : recording.journal.calls)
                say(QStringLiteral("CALL ") + call);
            recording.journal.clear();
            const QList<hostplatform::DcEvent> events = hostplatform::dcJournal();
            for (int i = eventsSeen; i < events.size(); ++i)
                say(QStringLiteral("EVENT ") + events.at(i).name);
            eventsSeen = events.size();
            say(QStringLiteral("SYNC"));
        } else if (cmd == QLatin1String("focus")) {
            button->setFocus(Qt::TabFocusReason);
        } else if (cmd == QLatin1String("quit")) {
            QCoreApplication::quit();
        } else if (!line.trimmed().isEmpty()) {
            say(QStringLiteral("ERROR unknown command: ") + QString::fromUtf8(line));
        }
    }

    ModuleLoader loader;
    vdrtest::RecordingHost recording;
    PanelOpeningControl panel{&recording.journal};
    zizuredarazar::IKCANotifyReceiverProxy* receiver = nullptr;
    KMainWindow* window = nullptr;
    QWidget* button = nullptr;
    int eventsSeen = 0;
};

} // namespace

int main(int argc, char** argv) {
    KxApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("vdr-atspi-host"));
    if (argc < 2) {
        fprintf(stderr, "usage: %s MODULE\n", argv[0]);
        return 2;
    }
    Host host;
    host.panel.recordButtonView = false;
    QString error;
    if (!host.start(QString::fromLocal8Bit(argv[1]), &error)) {
        fprintf(stderr, "atspihost: %s\n", qPrintable(error));
        return 3;
    }
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &host, [&] {
        char chunk[4096];
        const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(chunk, int(n));
        for (int end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            host.command(line);
        }
    });
    // Without a window manager the window is active as soon as X gives it the
    // focus; READY waits for that, so that keys sent after it reach the window.
    // An activation asked for before the window is mapped is lost: ask again
    // while it is not active.
    QTimer ready;
    int ticks = 0;
    QObject::connect(&ready, &QTimer::timeout, &host, [&] {
        if (!host.window->isActiveWindow()) {
            if (++ticks % 10 == 0)
                host.window->activateWindow();
            return;
        }
        ready.stop();
        say(QStringLiteral("READY"));
    });
    ready.start(20);
    const int rc = app.exec();
    host.panel.opening.panels.reset();
    delete host.window;
    host.loader.exports().uninitZizuredarAzar();
    return rc;
}
