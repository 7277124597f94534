#include "dpiscale_p.h"

#include "hostplatform.h"

#include <QGuiApplication>
#include <QScreen>

namespace hostplatform {

static double screenScaleFactor() {
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    if (!screen)
        return 1.0;
    return screen->logicalDotsPerInch() / 96.0;
}

double dpiScaleFactor() {
    // A factor of zero or below would collapse every length; such a profile
    // value is treated as absent.
    const QJsonValue configured = value(QStringLiteral("dpiScale"));
    if (configured.isDouble() && configured.toDouble() > 0.0)
        return configured.toDouble();
    return screenScaleFactor();
}

} // namespace hostplatform
