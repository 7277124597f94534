// A plain Qt 5 application as the module's host: QApplication, QMainWindow
// and a QToolBar, none of the office host's objects. The module still works:
// initZizuredarAzar returns false (there is no host skin to register with and
// no host translator; the module says why in its log category
// "zizuredarazar.init"), and the button draws itself as the style's standard
// tool button. Controls are left out here; examples/minimal-host hands them
// over.
//
//   plain-qt-host [-style NAME] [--grab FILE.png]

#include <virededurerozu/virededurerozu.h>

#include <QAbstractButton>
#include <QApplication>
#include <QJsonObject>
#include <QLibrary>
#include <QMainWindow>
#include <QStyle>
#include <QToolBar>

#include <cstdio>

namespace {

void print(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString argumentAfter(const QStringList& arguments, const QString& option) {
    const int at = arguments.indexOf(option);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString grabFile = argumentAfter(app.arguments(), QStringLiteral("--grab"));

    QLibrary library(QStringLiteral(VDR_MODULE_FILE));
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        print(QStringLiteral("cannot load the module: %1").arg(library.errorString()));
        return 1;
    }
    auto init = reinterpret_cast<InitZizuredarAzarFn>(library.resolve("initZizuredarAzar"));
    auto makeButton =
        reinterpret_cast<InitZizuredarAzarButtonFn>(library.resolve("initZizuredarAzarButton"));
    auto receiverOf =
        reinterpret_cast<GetNotifyReceiverObjFn>(library.resolve("getNotifyReceiverObj"));
    auto uninit = reinterpret_cast<UninitZizuredarAzarFn>(library.resolve("uninitZizuredarAzar"));
    if (!init || !makeButton || !receiverOf || !uninit) {
        print(QStringLiteral("missing export"));
        return 1;
    }
    print(QStringLiteral("initZizuredarAzar: %1").arg(QLatin1String(init() ? "true" : "false")));
    zizuredarazar::IKCANotifyReceiverProxy* receiver = receiverOf();

    QMainWindow window;
    QToolBar* toolbar = window.addToolBar(QStringLiteral("Document"));
    toolbar->addAction(QStringLiteral("Save"));
    // hostContext is the host's own value for the button's window; this host
    // has nothing to pass.
    QWidget* button = makeButton(toolbar, 1, 0);
    if (!button || !receiver) {
        print(QStringLiteral("no button"));
        return 1;
    }
    toolbar->addWidget(button);
    window.resize(480, 120);
    window.show();

    // Pushed on the GUI thread: the button shows it before the call returns.
    const QString path = QStringLiteral("C:/Docs/Report.docx");
    const QJsonObject item{{QStringLiteral("filePath"), path},
                           {QStringLiteral("fileId"), QStringLiteral("f-1001")}};
    const QJsonObject newerVersion{{QStringLiteral("assistState"), 2},
                                   {QStringLiteral("majorState"), 7},
                                   {QStringLiteral("minorState"), 0}};
    receiver->updateStateMgrInfo(button, path, item, {{QStringLiteral("cloudState"), newerVersion}},
                                 {});
    QCoreApplication::processEvents();

    auto* shown = qobject_cast<QAbstractButton*>(button);
    print(QStringLiteral("button text: %1").arg(shown ? shown->text() : QString()));
    print(QStringLiteral("style: %1").arg(app.style()->objectName()));
    if (!grabFile.isEmpty() && !button->grab().save(grabFile)) {
        print(QStringLiteral("cannot write %1").arg(grabFile));
        return 1;
    }
    uninit();
    return 0;
}
