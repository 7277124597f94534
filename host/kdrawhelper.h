#pragma once

#include "hostplatform_global.h"

#include <QIcon>
#include <QPointer>

class KSkin;
class QWidget;

// Skin icon look-up of the lite UI library.
class HOST_EXPORT KDrawHelper {
public:
    // The icon of that base name in the bound skin's sub-packages, newest
    // registration first, "<dir>/icons/<name>.svg" before ".png"; a null icon
    // when none has it. Without a bound skin the application's lite skin is used.
    static QIcon loadIcon(const QString& name, const QWidget* widget, int dimension);

    // The skin loadIcon searches now, or null.
    static KSkin* currentSkin();

    // Binds the helper to a skin for the lifetime of the scope; scopes nest.
    class HOST_EXPORT UpdateDrawHlpSkinScope {
    public:
        explicit UpdateDrawHlpSkinScope(KSkin* skin);
        ~UpdateDrawHlpSkinScope();
        UpdateDrawHlpSkinScope(const UpdateDrawHlpSkinScope&) = delete;
        UpdateDrawHlpSkinScope& operator=(const UpdateDrawHlpSkinScope&) = delete;

    private:
        // The previous binding may be destroyed while this scope lives.
        QPointer<KSkin> m_previous;
    };
};
