#pragma once

// Runs Google Benchmark inside a host application object, as the module runs
// inside the host: on the offscreen platform unless one is chosen, and with a
// host data folder of its own so that no user's value store is touched.

#include <kxapplication.h>

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace vdrbench {

inline QtMessageHandler& previousMessageHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

// The offscreen platform says this for every shown window; it would break up
// the result table and tells nothing about the module.
inline void quietPlatformNotes(QtMsgType type, const QMessageLogContext& context,
                               const QString& message) {
    if (message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    if (QtMessageHandler previous = previousMessageHandler())
        previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Sets up the host application object and runs body inside it, with Google
// Benchmark initialised from the command line; body's result is the exit code.
inline int runInHost(int argc, char** argv, const std::function<int()>& body) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without TZ, glibc looks at /etc/localtime again (a stat) on every local
    // time Qt computes; a host's process on Windows pays nothing like it.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QTemporaryDir dataDir;
    if (qEnvironmentVariableIsEmpty("HOST_PLATFORM_DATA_DIR") && dataDir.isValid())
        qputenv("HOST_PLATFORM_DATA_DIR", QFile::encodeName(dataDir.path()));

    previousMessageHandler() = qInstallMessageHandler(quietPlatformNotes);
    KxApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const int result = body();
    benchmark::Shutdown();
    return result;
}

// prepare runs once the application exists, before the first benchmark.
inline int runBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {}) {
    return runInHost(argc, argv, [&prepare] {
        if (prepare)
            prepare();
        benchmark::RunSpecifiedBenchmarks();
        return 0;
    });
}

} // namespace vdrbench
