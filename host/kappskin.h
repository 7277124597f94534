#pragma once

#include "hostplatform_global.h"

#include <QObject>

class KSkin;

// The application's skin holder; the lite skin is a child object of it.
class HOST_EXPORT KAppSkin : public QObject
{
    Q_OBJECT
public:
    explicit KAppSkin(QObject* parent);
    ~KAppSkin() override;

    KSkin* liteSkin() const;

private:
    KSkin* m_liteSkin = nullptr;
};
