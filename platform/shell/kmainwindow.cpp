#include "kmainwindow.h"

KMainWindow::KMainWindow(QWidget* parent)
    : QMainWindow(parent) {}

KMainWindow::~KMainWindow() = default;

bool KMainWindow::isOperable() const {
    return m_operable;
}

void KMainWindow::setOperable(bool operable) {
    m_operable = operable;
}
