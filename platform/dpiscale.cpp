#include "dpiscale_p.h"

#include "hostplatform.h"
#include "hostplatform_p.h"

#include <QGuiApplication>
#include <QScreen>

namespace hostplatform {

namespace {

const QScreen* primaryScreen() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::primaryScreen()
               : nullptr;
}

// What the screen really gives, in device pixels per pixel of a 96 dpi design:
// Qt multiplies every widget length by the device pixel ratio, and a point-size
// text is drawn at the screen's logical dpi on top of that. Qt 5 moves part of
// a scale into either one (a per-screen factor lowers the logical dpi, a
// rounded factor comes with fonts of another dpi), so neither alone is the
// scale. Widgets take their font dpi from the screen even where the
// application asks for 96 dpi fonts, so the screen's value is the one to use.
double screenScaleFactor() {
    const QScreen* screen = primaryScreen();
    if (!screen)
        return 1.0;
    return screen->devicePixelRatio() * screen->logicalDotsPerInchY() / 96.0;
}

double primaryDevicePixelRatio() {
    const QScreen* screen = primaryScreen();
    return screen && screen->devicePixelRatio() > 0.0 ? screen->devicePixelRatio() : 1.0;
}

// The profile's factor, or 0 where it has none. Every length the host scales
// asks for it, so each thread reads the profile again only once it changed.
double configuredScaleFactor() {
    thread_local quint64 readAt = 0;
    thread_local double factor = 0.0;
    const quint64 generation = profileGeneration();
    if (readAt != generation) {
        // A factor of zero or below would collapse every length; such a
        // profile value is treated as absent.
        const QJsonValue configured = value(QStringLiteral("dpiScale"));
        factor = configured.isDouble() && configured.toDouble() > 0.0 ? configured.toDouble() : 0.0;
        readAt = generation;
    }
    return factor;
}

} // namespace

double dpiScaleFactor() {
    const double configured = configuredScaleFactor();
    return configured > 0.0 ? configured : screenScaleFactor();
}

double widgetScaleFactor() {
    return dpiScaleFactor() / primaryDevicePixelRatio();
}

} // namespace hostplatform
