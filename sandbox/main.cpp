// The sandbox host: runs the module as a plug-in in real document windows.

#include "controlwindow.h"
#include "documentwindow.h"
#include "gallery.h"
#include "hostevents.h"
#include "hostlook.h"
#include "moduleloader.h"
#include "sandboxhost.h"
#include "scenario.h"
#include "scenarioplayer.h"
#include "startchecks.h"

#include "platform/hostplatform.h"
#include <kvexcloudsettings.h>
#include <kxapplication.h>

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTimer>
#include <cstdio>

namespace {

// Works without an application object, since main needs the folder before it creates one. Where
// /proc/self/exe exists it is resolved to the real file, so starting through a symbolic link still
// finds the profile and scenario beside the executable. Elsewhere argv[0] is taken against the
// current folder.
QString executableDir(const char* argv0) {
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    if (self.exists())
        return QFileInfo(self.canonicalFilePath()).absolutePath();
    return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
}

bool hasArg(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], name) == 0)
            return true;
    }
    return false;
}

// Reads the raw arguments because the platform must be chosen before the application exists, and
// the option parser runs only after that.
bool wantsOffscreen(int argc, char** argv) {
    if (hasArg(argc, argv, "--headless") || hasArg(argc, argv, "--gallery") ||
        hasArg(argc, argv, "--gallery-column"))
        return true;
    // A platform without a screen shows nobody the windows: play the story
    // headless rather than wait for a person who cannot close them.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform == "offscreen" || platform == "minimal")
        return true;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // With neither display variable set there is no screen, unless QT_QPA_PLATFORM names a
    // platform: that choice is respected.
    return qEnvironmentVariableIsEmpty("DISPLAY") &&
           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
           qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#else
    return false;
#endif
}

// The host keeps its user's settings: the sandbox turns the module's log on
// unless the user has decided otherwise.
void enableModuleLogByDefault() {
    // The contains test keeps a stored false; without it each start would turn the log back on.
    krt::KVEXCloudSettings settings;
    settings.beginGroup(QStringLiteral("usercenter"));
    settings.beginGroup(QStringLiteral("zizuredarazar"));
    if (!settings.contains(QStringLiteral("zizuredarAzarLog")))
        settings.setValue(QStringLiteral("zizuredarAzarLog"), true);
}

// A profile named on the command line is the user's choice: one that cannot
// be used stops the run. The shipped one falls back to the defaults.
bool loadProfiles(const QString& explicitProfile, const QString& exeDir, QString* error) {
    if (!explicitProfile.isEmpty())
        return hostplatform::loadProfile(explicitProfile, error);
    // A profile named in the environment keeps the shipped one from being loaded here. A shipped
    // profile that fails to load is only reported, and the function still returns true.
    if (qEnvironmentVariableIsEmpty("HOST_PLATFORM_PROFILE")) {
        QString problem;
        const QString shipped = QDir(exeDir).absoluteFilePath(QStringLiteral(SANDBOX_PROFILE_FILE));
        if (!hostplatform::loadProfile(shipped, &problem))
            fprintf(stderr, "sandbox: %s\n", qPrintable(problem));
    }
    return true;
}

// Sets every saved switch as a host platform value, from the same file the control window is
// given. A file that is absent or cannot be opened changes nothing, and malformed JSON gives an
// empty object, so the loop does not run.
void applySavedSwitches() {
    QFile f(QDir(hostplatform::dataDir()).filePath(QStringLiteral("sandbox-switches.json")));
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QJsonObject switches = QJsonDocument::fromJson(f.readAll()).object();
    for (auto it = switches.begin(); it != switches.end(); ++it)
        hostplatform::setValue(it.key(), it.value());
}

// Serves only the error message: it tells the user which setting to correct, asking the profile
// first and then the environment.
QString dataDirOrigin() {
    if (!hostplatform::value(QStringLiteral("dataDir")).toString().isEmpty())
        return QStringLiteral("the host profile's \"dataDir\"");
    if (!qEnvironmentVariableIsEmpty("HOST_PLATFORM_DATA_DIR"))
        return QStringLiteral("HOST_PLATFORM_DATA_DIR");
    return QStringLiteral("the default");
}

// Without its data folder the module's logs, telemetry and settings would be
// lost without a word.
QString dataDirProblem() {
    const QString dir = hostplatform::dataDir();
    const QString problem = StartChecks::folderProblem(dir);
    if (problem.isEmpty())
        return QString();
    return QStringLiteral("data folder \"%1\" (from %2): %3")
        .arg(QDir::toNativeSeparators(dir), dataDirOrigin(), problem);
}

// An empty problem stays empty, so callers can wrap a check's result directly and test the outcome
// once.
QString optionProblem(const char* option, const QString& value, const QString& problem) {
    if (problem.isEmpty())
        return QString();
    return QStringLiteral("--%1 \"%2\": %3")
        .arg(QLatin1String(option), QDir::toNativeSeparators(value), problem);
}

// Where the run would write: pictures, the recording, the gallery sheet
// (each empty when the run writes none).
QString outputsProblem(const QString& outputDir, const QString& record, const QString& gallery) {
    // Stops at the first path with a problem, so one message is shown even when several paths are
    // bad.
    if (!outputDir.isEmpty()) {
        const QString problem =
            optionProblem("output", outputDir, StartChecks::folderProblem(outputDir));
        if (!problem.isEmpty())
            return problem;
    }
    if (!record.isEmpty()) {
        const QString problem = optionProblem("record", record, StartChecks::fileProblem(record));
        if (!problem.isEmpty())
            return problem;
    }
    if (!gallery.isEmpty())
        return optionProblem("gallery", gallery, StartChecks::fileProblem(gallery));
    return QString();
}

// Exit code 2 means the run was refused before it began. Elsewhere main returns 3 when the host
// does not start, 4 when the gallery fails, 1 when the story had failures and 0 when it had none;
// a gallery column returns its own result.
int refuse(const QString& problem) {
    fprintf(stderr, "sandbox: %s\n", qPrintable(problem));
    return 2;
}

void printSummary(const SandboxHost& host, const ScenarioPlayer& player, const QString& gallery) {
    HostEvents* e = host.events();
    QStringList texts = e->distinctTexts().values();
    // A set has no fixed order; sorting makes the summaries of two runs comparable.
    texts.sort();
    printf("Sandbox summary\n");
    printf("  steps played:     %d\n", player.stepsPlayed());
    printf("  states shown:     %d (%d distinct: %s)\n", e->statesShown(), texts.size(),
           qPrintable(texts.join(QStringLiteral(" | "))));
    printf("  toasts:           %d\n", e->toasts());
    printf("  clicks:           %d\n", e->clicks());
    printf("  telemetry events: %d\n", int(hostplatform::dcJournal().size()));
    printf("  log lines:        %d\n", int(hostplatform::logJournal().size()));
    printf("  screenshots:\n");
    for (const QString& shot : player.screenshots())
        printf("    %s\n", qPrintable(QDir::toNativeSeparators(shot)));
    if (!gallery.isEmpty())
        printf("  gallery:\n    %s\n", qPrintable(QDir::toNativeSeparators(gallery)));
    for (const QString& failure : player.failures())
        printf("  FAILED %s\n", qPrintable(failure));
    // Output to a pipe or file is buffered, so it is pushed out here, in step with the unbuffered
    // error messages.
    fflush(stdout);
}

// Without a display the offscreen platform warns about every window feature it
// lacks (opacity, masks, size hints); the warnings say nothing about the module.
QtMessageHandler defaultHandler = nullptr;

void quietOffscreenHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    // Only warnings that begin with this text are dropped. Everything else goes to the handler
    // that was in place before, which main stores when it installs this one.
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    defaultHandler(type, context, message);
}

} // namespace

// The order matters: platform and style arguments first, then the application and its parser, then
// all checks, then the saved switches and the look, and only then one of the three modes: a
// gallery column, the gallery alone, or the story.
int main(int argc, char** argv) {
    const bool offscreen = wantsOffscreen(argc, argv);
    if (offscreen) {
        // Qt reads this variable while the application object is constructed, so setting it later
        // would have no effect.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        defaultHandler = qInstallMessageHandler(quietOffscreenHandler);
    }
    const QString exeDir = executableDir(argv[0]);
    const bool commandLineStyle = HostLook::styleOnCommandLine(argc, argv);

    // QApplication removes the arguments it knows, "-style" among them, from argv; that is why
    // commandLineStyle was worked out above.
    KxApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A host application that runs the module in document windows."));
    parser.addHelpOption();
    const QCommandLineOption moduleOpt(QStringLiteral("module"),
                                       QStringLiteral("The module file to load."),
                                       QStringLiteral("PATH"), ModuleLoader::defaultModulePath());
    const QCommandLineOption scenarioOpt(QStringLiteral("scenario"),
                                         QStringLiteral("A scenario (JSON Lines) to play."),
                                         QStringLiteral("FILE"));
    const QCommandLineOption recordOpt(
        QStringLiteral("record"),
        QStringLiteral("Write the pushes made in the control window to FILE."),
        QStringLiteral("FILE"));
    const QCommandLineOption galleryOpt(
        QStringLiteral("gallery"),
        QStringLiteral("Render every state, style and scale into FILE.png and quit."),
        QStringLiteral("FILE.png"));
    const QCommandLineOption headlessOpt(
        QStringLiteral("headless"),
        QStringLiteral("Run the story without a display and write pictures."));
    const QCommandLineOption outputOpt(
        QStringLiteral("output"), QStringLiteral("Where headless pictures go."),
        QStringLiteral("DIR"), QDir::current().absoluteFilePath(QStringLiteral("sandbox-output")));
    const QCommandLineOption profileOpt(QStringLiteral("profile"),
                                        QStringLiteral("A host profile to use."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption speedOpt(
        QStringLiteral("speed"), QStringLiteral("Time factor of the waits (0.5: twice as fast)."),
        QStringLiteral("FACTOR"), QStringLiteral("1"));
    const QCommandLineOption quitOpt(
        QStringLiteral("quit-at-end"),
        QStringLiteral("With a display: quit when the story ends (exit code as headless)."));
    const QCommandLineOption noGalleryOpt(QStringLiteral("no-gallery"),
                                          QStringLiteral("Headless: skip the gallery."));
    const QCommandLineOption columnOpt(QStringLiteral("gallery-column"),
                                       QStringLiteral("(internal)"), QStringLiteral("DIR"));
    parser.addOptions({moduleOpt, scenarioOpt, recordOpt, galleryOpt, headlessOpt, outputOpt,
                       profileOpt, speedOpt, quitOpt, noGalleryOpt, columnOpt});
    // Prints a message and ends the process for --help or an unknown option, so the code below
    // sees only known options.
    parser.process(app);

    // Every input is checked before anything is played, drawn or written.
    const bool galleryColumn = parser.isSet(columnOpt);
    // A gallery column takes precedence over --gallery, and the story is played only when neither
    // is set, so exactly one mode holds.
    const bool galleryOnly = !galleryColumn && parser.isSet(galleryOpt);
    const bool playsStory = !galleryColumn && !galleryOnly;
    const bool headless = offscreen;
    QString error;
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("unexpected argument \"%1\"; every input is an option "
                                     "(see --help)")
                          .arg(parser.positionalArguments().constFirst()));
    // An explicit empty value, as in --profile "", would otherwise look like an option that was
    // not given and be passed over silently.
    for (const QCommandLineOption& option :
         {moduleOpt, scenarioOpt, recordOpt, galleryOpt, outputOpt, profileOpt, speedOpt}) {
        if (parser.isSet(option) && parser.value(option).isEmpty())
            return refuse(
                QStringLiteral("--%1 was given an empty value").arg(option.names().constFirst()));
    }
    double speed = 1.0;
    if (!StartChecks::parseSpeed(parser.value(speedOpt), &speed, &error))
        return refuse(error);
    // Comes before the data folder check because the profile may set "dataDir".
    if (!loadProfiles(parser.value(profileOpt), exeDir, &error))
        return refuse(error);
    error = dataDirProblem();
    if (!error.isEmpty())
        return refuse(error);
    // Empty means that no pictures are written. The option has a default, so a windowed run must
    // ask isSet: without --output it writes none, while a headless run falls back to
    // "sandbox-output" in the current folder.
    const QString outputDir =
        playsStory && (headless || parser.isSet(outputOpt)) ? parser.value(outputOpt) : QString();
    // The gallery path is checked only for a gallery-only run; the one drawn after a headless
    // story lies inside outputDir, which is checked here itself.
    error = outputsProblem(outputDir, parser.value(recordOpt),
                           galleryOnly ? parser.value(galleryOpt) : QString());
    if (!error.isEmpty())
        return refuse(error);
    QList<ScenarioStep> steps;
    if (playsStory) {
        const QString scenarioPath =
            parser.isSet(scenarioOpt) ? parser.value(scenarioOpt)
                                      : QDir(exeDir).absoluteFilePath(
                                            QStringLiteral(SANDBOX_SCENARIO_DIR "/default.jsonl"));
        if (!Scenario::load(scenarioPath, &steps, &error))
            return refuse(error);
    }

    // Set after the profile has been loaded. A gallery column leaves the user's saved switches
    // out.
    if (!galleryColumn)
        applySavedSwitches();
    enableModuleLogByDefault();
    const QString modulePath = parser.value(moduleOpt);

    // Needs the loaded profile and the application object, and comes before any window is created
    // so that they all start with this look.
    HostLook::applyProfile(commandLineStyle);
    if (galleryColumn) {
        return Gallery::renderColumn(modulePath, parser.value(columnOpt));
    }
    if (galleryOnly) {
        // Gets this program's own path along with the module's, because the gallery's columns are
        // drawn by child processes.
        if (!Gallery::render(QCoreApplication::applicationFilePath(), modulePath,
                             parser.value(galleryOpt), &error)) {
            fprintf(stderr, "sandbox: %s\n", qPrintable(error));
            return 4;
        }
        printf("gallery written to %s\n",
               qPrintable(QDir::toNativeSeparators(parser.value(galleryOpt))));
        return 0;
    }

    // Declared before the player and the control window, which both hold a pointer to it: locals
    // are destroyed in reverse order, so the host goes last.
    SandboxHost host;
    if (!host.start(modulePath, &error)) {
        fprintf(stderr, "sandbox: %s\n", qPrintable(error));
        return 3;
    }
    // A headless run has no window a person could close, so it must end with the story.
    const bool quitAtEnd = headless || parser.isSet(quitOpt);
    ScenarioPlayer player(&host, steps, outputDir);
    player.setSpeed(speed);

    std::unique_ptr<ControlWindow> controls;
    if (!headless) {
        controls = std::make_unique<ControlWindow>(
            &host, QDir(hostplatform::dataDir()).filePath(QStringLiteral("sandbox-switches.json")),
            parser.value(recordOpt));
        controls->show();
        // The control window is the context object of this connection, so the lambda is no longer
        // called once that window is destroyed, and its reference to controls stays valid.
        QObject::connect(&player, &ScenarioPlayer::stepPlayed, controls.get(),
                         [&controls] { controls->refreshWindows(); });
        QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    } else {
        if (parser.isSet(recordOpt))
            fprintf(stderr, "sandbox: --record needs the control window; nothing is recorded "
                            "headless\n");
        printf("No display: running the story headless; pictures go to %s\n",
               qPrintable(QDir::toNativeSeparators(outputDir)));
        fflush(stdout);
    }
    // Connected before start so that the end of even a very short or empty story is not missed.
    if (quitAtEnd)
        QObject::connect(&player, &ScenarioPlayer::finished, &app, &QApplication::quit);
    player.start();
    const int rc = app.exec();
    // The module is stopped before the gallery is drawn and the summary printed; the host object
    // itself stays, as the summary still reads its events.
    host.stop();
    // An interactive run ends here with the event loop's code, without summary or gallery.
    if (!quitAtEnd)
        return rc;

    QString galleryPath;
    // A windowed run with --quit-at-end gets the summary but no gallery. When headless, outputDir
    // is never empty here, because the option has a default and empty values were refused.
    if (headless && !parser.isSet(noGalleryOpt)) {
        galleryPath = QDir(outputDir).filePath(QStringLiteral("gallery.png"));
        if (!Gallery::render(QCoreApplication::applicationFilePath(), modulePath, galleryPath,
                             &error)) {
            fprintf(stderr, "sandbox: %s\n", qPrintable(error));
            // The story has been played by now, so its results are still reported, with an empty
            // path that leaves out the gallery section. Code 4 then takes the place of the story's
            // own 0 or 1.
            printSummary(host, player, QString());
            return 4;
        }
    }
    printSummary(host, player, galleryPath);
    return player.failures().isEmpty() ? 0 : 1;
}
