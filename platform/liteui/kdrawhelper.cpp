#include "kdrawhelper.h"

#include "kapplication.h"
#include "kappskin.h"
#include "kskin.h"
#include "platform/hostplatform_p.h"

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <memory>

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

// One skin SVG, parsed once, with every rendering made of it: by size, device
// pixel ratio, mode and state, and the style that generates the modes other
// than normal. Shared by the copies of its icon; the skin drops its icons, and
// with them these renderings, when its packages or the scale change.
class SkinArtwork {
public:
    explicit SkinArtwork(const QString& path)
        : m_renderer(path)
        , m_size(m_renderer.defaultSize()) {}

    QSize size() const { return m_size; }

    // As Qt's SVG engine: the artwork's proportions kept within the size asked.
    QSize fitted(const QSize& size) const {
        if (!m_size.isValid())
            return size;
        return m_size.scaled(size, Qt::KeepAspectRatio);
    }

    QPixmap rendered(const QSize& deviceSize, qreal ratio, QIcon::Mode mode, QIcon::State state) {
        if (deviceSize.isEmpty() || !m_renderer.isValid())
            return QPixmap();
        const QStyle* style = modeStyle(mode);
        const Key key{deviceSize, ratio, mode, state, styleName(style)};
        const auto found = m_renderings.constFind(key);
        if (found != m_renderings.constEnd())
            return *found;
        QPixmap pixmap = render(fitted(deviceSize));
        if (style) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            pixmap = style->generatedIconPixmap(mode, pixmap, &option);
        }
        pixmap.setDevicePixelRatio(ratio);
        m_renderings.insert(key, pixmap);
        return pixmap;
    }

private:
    struct Key {
        QSize size;
        qreal ratio;
        int mode;
        int state;
        QString style;
        bool operator==(const Key& other) const {
            return size == other.size && qFuzzyCompare(ratio, other.ratio) && mode == other.mode &&
                   state == other.state && style == other.style;
        }
    };
    friend uint qHash(const Key& key, uint seed) {
        return qHash(key.size.width(), seed) ^ qHash(key.size.height() << 8, seed) ^
               qHash(key.mode << 16 | key.state << 20, seed) ^ qHash(key.style, seed);
    }

    // The normal mode is the artwork itself; the others are the style's.
    static const QStyle* modeStyle(QIcon::Mode mode) {
        if (mode == QIcon::Normal || !qobject_cast<QApplication*>(QCoreApplication::instance()))
            return nullptr;
        return QApplication::style();
    }
    static QString styleName(const QStyle* style) {
        return style ? QLatin1String(style->metaObject()->className()) + style->objectName()
                     : QString();
    }

    QPixmap render(const QSize& deviceSize) {
        if (deviceSize.isEmpty())
            return QPixmap();
        QImage image(deviceSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        m_renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(deviceSize)));
        painter.end();
        return QPixmap::fromImage(image);
    }

    QSvgRenderer m_renderer;
    QSize m_size;
    QHash<Key, QPixmap> m_renderings;
};

// Qt's SVG engine reports no available sizes, while a host skin icon reports
// the size of its artwork; callers rely on that to tell a real icon from none.
class SkinIconEngine : public QIconEngine {
public:
    explicit SkinIconEngine(const QString& path)
        : m_artwork(std::make_shared<SkinArtwork>(path)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QSize deviceSize(qRound(rect.width() * ratio), qRound(rect.height() * ratio));
        painter->drawPixmap(rect, m_artwork->rendered(deviceSize, ratio, mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return m_artwork->rendered(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        return m_artwork->fitted(size);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) const override {
        const QSize size = m_artwork->size();
        return size.isValid() ? QList<QSize>{size} : QList<QSize>();
    }
    QIconEngine* clone() const override { return new SkinIconEngine(*this); }

private:
    std::shared_ptr<SkinArtwork> m_artwork;
};

QIcon skinIcon(const QString& path) {
    if (path.endsWith(QLatin1String(".svg")))
        return QIcon(new SkinIconEngine(path));
    return QIcon(path);
}

QIcon findIcon(const KSkin* skin, const QString& name) {
    const QStringList dirs = skin->subPackageDirs();
    for (auto dir = dirs.crbegin(); dir != dirs.crend(); ++dir) {
        const QString path = iconFileIn(*dir, name);
        if (!path.isEmpty())
            return skinIcon(path);
    }
    return QIcon();
}

} // namespace

// The widget and the dimension would pick a themed or sized variant; the
// stand-in's sub-packages hold one scalable file per icon.
QIcon KDrawHelper::loadIcon(const QString& name, const QWidget*, int) {
    const QIcon icon = [&name] {
        const KSkin* skin = currentSkin();
        if (!skin || name.isEmpty())
            return QIcon();
        // Every call used to look for the file and parse it; a found icon (or
        // the lack of one) is kept by the skin until its packages or the scale
        // change.
        const auto cached = skin->m_icons.constFind(name);
        if (cached != skin->m_icons.constEnd())
            return *cached;
        const QIcon found = findIcon(skin, name);
        skin->m_icons.insert(name, found);
        return found;
    }();
    hostplatform::reachedInside(QStringLiteral("KDrawHelper::loadIcon"));
    return icon;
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
