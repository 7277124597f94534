#pragma once

#include "hostplatform_global.h"

#include <QWidget>

// Base widget of the lite UI library.
class HOST_EXPORT KLiteWidget : public QWidget {
    Q_OBJECT
public:
    explicit KLiteWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~KLiteWidget() override;

private:
    Q_DISABLE_COPY(KLiteWidget)
};
