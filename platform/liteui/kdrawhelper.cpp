#include "kdrawhelper.h"

#include "kapplication.h"
#include "kappskin.h"
#include "kskin.h"

#include <QFileInfo>
#include <QIconEngine>
#include <QSvgRenderer>

namespace {

QPointer<KSkin>& boundSkin() {
    static QPointer<KSkin> skin;
    return skin;
}

KSkin* applicationLiteSkin() {
    const KApplication* app = KApplication::hostInstance();
    const KAppSkin* appSkin = app ? app->skin() : nullptr;
    return appSkin ? appSkin->liteSkin() : nullptr;
}

QString iconFileIn(const QString& dir, const QString& name) {
    for (const char* suffix : {".svg", ".png"}) {
        const QString path = dir + QLatin1String("/icons/") + name + QLatin1String(suffix);
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

// Qt's SVG engine reports no available sizes, while a host skin icon reports
// the size of its artwork; callers rely on that to tell a real icon from none.
class SkinIconEngine : public QIconEngine {
public:
    explicit SkinIconEngine(const QString& path)
        : m_icon(path)
        , m_size(QSvgRenderer(path).defaultSize()) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        m_icon.paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return m_icon.pixmap(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) const override {
        return m_size.isValid() ? QList<QSize>{m_size} : QList<QSize>();
    }
    QIconEngine* clone() const override { return new SkinIconEngine(*this); }

private:
    QIcon m_icon;
    QSize m_size;
};

QIcon skinIcon(const QString& path) {
    if (path.endsWith(QLatin1String(".svg")))
        return QIcon(new SkinIconEngine(path));
    return QIcon(path);
}

} // namespace

// The widget and the dimension would pick a themed or sized variant; the
// stand-in's sub-packages hold one scalable file per icon.
QIcon KDrawHelper::loadIcon(const QString& name, const QWidget*, int) {
    const KSkin* skin = currentSkin();
    if (!skin || name.isEmpty())
        return QIcon();
    const QStringList dirs = skin->subPackageDirs();
    for (auto dir = dirs.crbegin(); dir != dirs.crend(); ++dir) {
        const QString path = iconFileIn(*dir, name);
        if (!path.isEmpty())
            return skinIcon(path);
    }
    return QIcon();
}

KSkin* KDrawHelper::currentSkin() {
    if (KSkin* bound = boundSkin().data())
        return bound;
    return applicationLiteSkin();
}

KDrawHelper::UpdateDrawHlpSkinScope::UpdateDrawHlpSkinScope(KSkin* skin)
    : m_previous(boundSkin()) {
    boundSkin() = skin;
}

KDrawHelper::UpdateDrawHlpSkinScope::~UpdateDrawHlpSkinScope() {
    boundSkin() = m_previous;
}
