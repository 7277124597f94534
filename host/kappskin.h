#pragma once

#include "hostplatform_global.h"

#include <QObject>
#include <QPointer>

class KSkin;

// The application's skin holder; the lite skin is a child object of it.
class HOST_EXPORT KAppSkin : public QObject {
    Q_OBJECT
public:
    explicit KAppSkin(QObject* parent);
    ~KAppSkin() override;

    KSkin* liteSkin() const;

private:
    // The host profile decides whether the lite skin exists at all.
    void followProfile();

    QPointer<KSkin> m_liteSkin;
};
