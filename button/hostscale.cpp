/*
 * Turns logical lengths into the lengths widgets are laid out in, using the host's scale
 * functions. A host answer first passes withinScaleRange, which judges it against the logical
 * length, and is then divided by devicePixelRatioOf where the result is for layout. The check has
 * to precede the division, because its bounds apply to the host's own scale and not to the
 * quotient.
 */
#include "hostscale.h"

#include "host/klitestyle.h"
#include "host/kvexstyle.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace zizuredarazar {

namespace {

Q_LOGGING_CATEGORY(lcScale, "zizuredarazar.scale")

// A host that reports a scale beyond what any screen gives (a damaged
// profile, 1e9, NaN) would have every length overflow an int; its lengths
// are held to what a scale in this range gives.
constexpr double kMinHostScale = 0.5;
constexpr double kMaxHostScale = 8.0;

void warnScaleOutOfRange(double hostLength, double logical) {
    static std::atomic<bool> warned{false};
    // exchange sets the flag and returns its old value in one step, so of several threads arriving
    // together one logs.
    if (warned.exchange(true))
        return;
    qCWarning(lcScale,
              "the host scales a length of %g to %g, beyond %g to %g times; lengths are held "
              "within that range (said once)",
              logical, hostLength, kMinHostScale, kMaxHostScale);
}

// The host's length for a logical one, held within the range above.
double withinScaleRange(double hostLength, double logical) {
    // min and max keep the bounds in order for negative lengths: 10 gives 5 to 80, and -10 gives
    // -80 to -5.
    const double low = std::min(logical * kMinHostScale, logical * kMaxHostScale);
    const double high = std::max(logical * kMinHostScale, logical * kMaxHostScale);
    if (hostLength >= low && hostLength <= high) // false for NaN
        return hostLength;
    warnScaleOutOfRange(hostLength, logical);
    // NaN is handled apart because clamp would hand it back, and converting it to int is
    // undefined. A host length of 1e9 for a logical 16 becomes 128.
    return std::isnan(hostLength) ? logical : std::clamp(hostLength, low, high);
}

double devicePixelRatioOf(const QWidget* widget) {
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const double ratio = widget ? widget->devicePixelRatioF() : app ? app->devicePixelRatio() : 1.0;
    // Zero, negative and NaN ratios all fail this test, so callers can divide by the result.
    return ratio > 0.0 ? ratio : 1.0;
}

} // namespace

double shellScaledF(const QWidget* widget, double logical) {
    return withinScaleRange(KVEXStyle::dpiScaled(logical), logical) / devicePixelRatioOf(widget);
}

int shellScaled(const QWidget* widget, double logical) {
    return int(shellScaledF(widget, logical));
}

QSize shellDeviceSize(const QSize& logical) {
    return QSize(int(withinScaleRange(KVEXStyle::dpiScaled(logical.width()), logical.width())),
                 int(withinScaleRange(KVEXStyle::dpiScaled(logical.height()), logical.height())));
}

QSize shellScaledSize(const QWidget* widget, const QSize& logical) {
    return QSize(shellScaled(widget, logical.width()), shellScaled(widget, logical.height()));
}

int liteScaled(const QWidget* widget, double logical) {
    return int(withinScaleRange(KLiteStyle::dpiScaled(logical), logical) /
               devicePixelRatioOf(widget));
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
    // In a right-to-left button 100 wide, a rect 16 wide at x 4 moves to x 80, which is 100 - 4 -
    // 16.
    return QStyle::visualRect(button->layoutDirection(), button->rect(), logical).topLeft();
}

} // namespace zizuredarazar
