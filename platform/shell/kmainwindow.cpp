/*
 * A main window with an operable flag that others set and query.
 */
#include "kmainwindow.h"

#include "platform/hostplatform_p.h"

KMainWindow::KMainWindow(QWidget* parent)
    : QMainWindow(parent) {}

KMainWindow::~KMainWindow() = default;

bool KMainWindow::isOperable() const {
    // Copied before the reachedInside call, so the result is the flag's value on entry, whatever
    // that call leads to.
    const bool operable = m_operable;
    hostplatform::reachedInside(QStringLiteral("KMainWindow::isOperable"));
    return operable;
}

void KMainWindow::setOperable(bool operable) {
    m_operable = operable;
}
