#pragma once

#include "hostplatform_global.h"

#include <QProxyStyle>

class QStyleOptionToolButton;

// The host application's style: the platform look plus the host's own complex
// control KCC_HostToolButton, which draws a whole quick-toolbar button.
class HOST_EXPORT KHostStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit KHostStyle(const QString& baseStyleKey = QStringLiteral("Fusion"));
    ~KHostStyle() override;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;

private:
    Q_DISABLE_COPY(KHostStyle)

    void drawHostToolButton(const QStyleOptionToolButton* option, QPainter* painter) const;
};
