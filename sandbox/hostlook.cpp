/*
 * Sets the application's font and style from the host profile and reads the resulting style back
 * as arguments for a child process. applyProfile needs both a loaded profile and a living
 * application, while styleOnCommandLine works on the raw arguments and its answer is handed to
 * applyProfile. A child given "-style" therefore skips the profile's style but still takes its
 * font.
 */
#include "hostlook.h"

#include "platform/hostplatform.h"
#include "platform/shell/khoststyle.h"

#include <QApplication>
#include <QFont>
#include <QJsonObject>
#include <QProxyStyle>
#include <QStyleFactory>
#include <cstdio>
#include <cstring>

namespace {

// An unknown name clears *known and yields the default preference, so the caller must look at
// *known to tell it from a real "default".
QFont::HintingPreference hintingFor(const QString& name, bool* known) {
    *known = true;
    if (name == QLatin1String("none"))
        return QFont::PreferNoHinting;
    if (name == QLatin1String("vertical"))
        return QFont::PreferVerticalHinting;
    if (name == QLatin1String("full"))
        return QFont::PreferFullHinting;
    *known = name == QLatin1String("default");
    return QFont::PreferDefaultHinting;
}

// {"family": "DejaVu Sans", "pointSize": 9, "hinting": "none",
// "subpixelAntialias": false}; "pixelSize" in place of "pointSize" gives a
// size that ignores the screen's font dpi.
void applyFont(const QJsonObject& setting) {
    if (setting.isEmpty())
        return;
    // Starts from the current application font, so keys left out of the profile keep their present
    // values.
    QFont font = QApplication::font();
    const QString family = setting.value(QStringLiteral("family")).toString();
    if (!family.isEmpty())
        font.setFamily(family);
    // A missing or non-numeric size reads as 0 and changes nothing. With pointSize 9 and pixelSize
    // 12 both given, the point size wins.
    const double pointSize = setting.value(QStringLiteral("pointSize")).toDouble();
    const int pixelSize = setting.value(QStringLiteral("pixelSize")).toInt();
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    else if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    if (setting.contains(QStringLiteral("hinting"))) {
        bool known = false;
        const QString name = setting.value(QStringLiteral("hinting")).toString();
        const QFont::HintingPreference hinting = hintingFor(name, &known);
        if (known)
            font.setHintingPreference(hinting);
        else
            fprintf(stderr, "sandbox: unknown font hinting \"%s\" in the host profile\n",
                    qPrintable(name));
    }
    // A screen's subpixel order (from its fontconfig settings) colours the
    // glyph edges; false keeps them grey on every machine.
    if (!setting.value(QStringLiteral("subpixelAntialias")).toBool(true))
        font.setStyleStrategy(
            QFont::StyleStrategy(font.styleStrategy() | QFont::NoSubpixelAntialias));
    QApplication::setFont(font);
}

void applyStyle(const QString& key) {
    if (key.isEmpty())
        return;
    // Checked first so that a misspelt key leaves the current style in place with a message.
    if (!QStyleFactory::keys().contains(key, Qt::CaseInsensitive)) {
        fprintf(stderr, "sandbox: no style \"%s\" (the host profile names it); keeping %s\n",
                qPrintable(key), qPrintable(HostLook::baseStyleKey()));
        return;
    }
    QApplication::setStyle(new KHostStyle(key));
}

} // namespace

bool HostLook::styleOnCommandLine(int argc, char** argv) {
    // Whole words or a prefix ending in "=" match, so "-style=fusion" counts and "-stylesheet"
    // does not.
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "-style") == 0 || std::strcmp(a, "--style") == 0 ||
            std::strncmp(a, "-style=", 7) == 0 || std::strncmp(a, "--style=", 8) == 0)
            return true;
    }
    return false;
}

void HostLook::applyProfile(bool commandLineStyle) {
    applyFont(hostplatform::value(QStringLiteral("application.font")).toObject());
    if (!commandLineStyle)
        applyStyle(hostplatform::value(QStringLiteral("application.style")).toString());
}

QString HostLook::baseStyleKey() {
    // A proxy style is looked through, because the name wanted is that of the style underneath,
    // which "-style" can create.
    const QStyle* style = QApplication::style();
    if (const auto* proxy = qobject_cast<const QProxyStyle*>(style))
        style = proxy->baseStyle();
    return style ? style->objectName() : QString();
}

QStringList HostLook::childArguments() {
    QStringList args;
    const QString style = baseStyleKey();
    if (!style.isEmpty())
        args << QStringLiteral("-style") << style;
    if (QApplication::layoutDirection() == Qt::RightToLeft)
        args << QStringLiteral("-reverse");
    return args;
}
