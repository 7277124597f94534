/*
 * Makes the lite skin exist or not as the profile asks, at construction and after each profile
 * change.
 */
#include "kappskin.h"

#include "kskin.h"
#include "platform/hostplatform_p.h"
#include "platform/hostprofilenotifier_p.h"

KAppSkin::KAppSkin(QObject* parent)
    : QObject(parent) {
    followProfile();
    connect(HostProfileNotifier::instance(), &HostProfileNotifier::profileChanged, this,
            &KAppSkin::followProfile);
}

KAppSkin::~KAppSkin() = default;

KSkin* KAppSkin::liteSkin() const {
    return m_liteSkin;
}

void KAppSkin::followProfile() {
    const bool wanted = hostplatform::profileBool(QStringLiteral("application.skin"), true);
    // Nothing happens when the skin's existence already matches the setting, so an unrelated
    // profile change leaves the same object in place.
    if (wanted && !m_liteSkin)
        m_liteSkin = new KSkin(this);
    else if (!wanted && m_liteSkin)
        delete m_liteSkin;
}
