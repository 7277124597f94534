#pragma once

#include <QStringList>

// How the sandbox host looks: its text font, its widget style and its layout
// direction. By default they are the platform's (and Qt's -style and -reverse
// arguments); the host profile may fix a font and a style so that pictures
// come out the same on every machine. Child processes (the gallery's columns)
// are given the same look.
class HostLook {
public:
    // Whether the command line names a style (-style NAME, -style=NAME);
    // call before the application takes its arguments.
    static bool styleOnCommandLine(int argc, char** argv);

    // Applies "application.font" and, unless the command line chose a style,
    // "application.style" of the host profile.
    static void applyProfile(bool commandLineStyle);

    // The style the host's own style is drawn on, for example "fusion".
    static QString baseStyleKey();

    // Arguments that give a child process this look; scale factors reach it
    // through the environment it inherits.
    static QStringList childArguments();
};
