#include "hostscale.h"

#include "host/klitestyle.h"
#include "host/kvexstyle.h"

#include <QGuiApplication>
#include <QStyle>
#include <QWidget>

namespace zizuredarazar {

namespace {

double devicePixelRatioOf(const QWidget* widget) {
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const double ratio = widget ? widget->devicePixelRatioF() : app ? app->devicePixelRatio() : 1.0;
    return ratio > 0.0 ? ratio : 1.0;
}

} // namespace

double shellScaledF(const QWidget* widget, double logical) {
    return KVEXStyle::dpiScaled(logical) / devicePixelRatioOf(widget);
}

int shellScaled(const QWidget* widget, double logical) {
    return int(shellScaledF(widget, logical));
}

QSize shellScaledSize(const QWidget* widget, const QSize& logical) {
    return QSize(shellScaled(widget, logical.width()), shellScaled(widget, logical.height()));
}

int liteScaled(const QWidget* widget, double logical) {
    return int(KLiteStyle::dpiScaled(logical) / devicePixelRatioOf(widget));
}

QSize liteScaledSize(const QWidget* widget, const QSize& logical) {
    return QSize(liteScaled(widget, logical.width()), liteScaled(widget, logical.height()));
}

QPoint liteScaledPoint(const QWidget* widget, const QPoint& logical) {
    return QPoint(liteScaled(widget, logical.x()), liteScaled(widget, logical.y()));
}

QPoint onIcon(const QWidget* overlay, const QRect& logical) {
    const QWidget* button = overlay ? overlay->parentWidget() : nullptr;
    if (!button)
        return logical.topLeft();
    return QStyle::visualRect(button->layoutDirection(), button->rect(), logical).topLeft();
}

} // namespace zizuredarazar
