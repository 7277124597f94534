#pragma once

#include <QString>

// What the sandbox checks of its command line and its folders before it
// plays anything: a run that would lose its pictures, its recording or its
// logs stops at once with one line saying which input is wrong and why.
class StartChecks {
public:
    // The longest --speed: a factor of 100 turns a second's wait into 100 s.
    static constexpr double maxSpeed = 100;

    // --speed: a finite number above 0 and at most maxSpeed. False with the
    // problem in *error.
    static bool parseSpeed(const QString& text, double* factor, QString* error);

    // Empty when files can be created in the folder path, or the folder can
    // be made; else what is wrong, with the system's reason. Makes nothing
    // and leaves nothing behind.
    static QString folderProblem(const QString& path);

    // Empty when a file can be written at path, its folders made on the way;
    // else what is wrong. An existing file is left as it is.
    static QString fileProblem(const QString& path);
};
