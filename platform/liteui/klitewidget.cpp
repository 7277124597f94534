/*
 * Plain base widget that passes its parent and flags to QWidget.
 */
#include "klitewidget.h"

KLiteWidget::KLiteWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags) {}

KLiteWidget::~KLiteWidget() = default;
