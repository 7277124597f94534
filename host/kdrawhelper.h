#pragma once

#include "hostplatform_global.h"

#include <QIcon>

class KSkin;
class QWidget;

// Skin icon look-up of the lite UI library.
class HOST_EXPORT KDrawHelper
{
public:
    // The icon of that base name in the bound skin's sub-packages, or a null icon.
    static QIcon loadIcon(const QString& name, const QWidget* widget, int dimension);

    // Binds the helper to a skin for the lifetime of the scope.
    class HOST_EXPORT UpdateDrawHlpSkinScope
    {
    public:
        explicit UpdateDrawHlpSkinScope(KSkin* skin);
        ~UpdateDrawHlpSkinScope();
        UpdateDrawHlpSkinScope(const UpdateDrawHlpSkinScope&) = delete;
        UpdateDrawHlpSkinScope& operator=(const UpdateDrawHlpSkinScope&) = delete;

    private:
        KSkin* m_previous;
    };
};
