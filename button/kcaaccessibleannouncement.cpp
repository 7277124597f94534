/*
 * Gives an announcer its accessible face, with words and position read from the announcer and its
 * button at the time of asking. Qt obtains a face through announcementFactory, and faces enter and
 * leave a set held by one static registration, whose destructor withdraws the factory and deletes
 * those still alive. The factory has to be installed before Qt is asked for an announcer's face;
 * the announcer's constructor does this through install.
 */
#include "kcaaccessibleannouncement_p.h"

#include "button/kcaaccessibleannouncer.h"

#include <QSet>
#include <QWidget>

namespace zizuredarazar {

namespace {

QAccessibleInterface* announcementFactory(const QString&, QObject* object) {
    if (auto* announcer = qobject_cast<KCAAccessibleAnnouncer*>(object))
        return new KCAAccessibleAnnouncement(announcer);
    // Null lets Qt go on to other factories for this object.
    return nullptr;
}

// Qt keeps the factory and the faces it made beyond this library's life
// unless they are handed back before it goes.
class AnnouncementFactoryRegistration {
public:
    AnnouncementFactoryRegistration() { QAccessible::installFactory(&announcementFactory); }
    ~AnnouncementFactoryRegistration() {
        QAccessible::removeFactory(&announcementFactory);
        // Iterates over a copy, because deleting a face runs its destructor, which removes it from
        // faces.
        const QSet<KCAAccessibleAnnouncement*> alive = faces;
        for (KCAAccessibleAnnouncement* face : alive)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
    }
    Q_DISABLE_COPY(AnnouncementFactoryRegistration)

    QSet<KCAAccessibleAnnouncement*> faces;
};

AnnouncementFactoryRegistration& registration() {
    static AnnouncementFactoryRegistration r;
    return r;
}

} // namespace

KCAAccessibleAnnouncement::KCAAccessibleAnnouncement(KCAAccessibleAnnouncer* announcer)
    : QAccessibleObject(announcer) {
    registration().faces.insert(this);
}

KCAAccessibleAnnouncement::~KCAAccessibleAnnouncement() {
    registration().faces.remove(this);
}

void KCAAccessibleAnnouncement::install() {
    registration();
}

QAccessibleInterface* KCAAccessibleAnnouncement::parent() const {
    // object() is null once the announcer is destroyed; the face then has no parent, no text and
    // an empty rect.
    QObject* button = object() ? object()->parent() : nullptr;
    return button ? QAccessible::queryAccessibleInterface(button) : nullptr;
}

QString KCAAccessibleAnnouncement::text(QAccessible::Text t) const {
    const auto* announcer = static_cast<const KCAAccessibleAnnouncer*>(object());
    if (!announcer)
        return QString();
    switch (t) {
    case QAccessible::Name:
        return announcer->spokenName();
    case QAccessible::Description:
        return announcer->spokenDescription();
    default:
        return QString();
    }
}

QAccessible::State KCAAccessibleAnnouncement::state() const {
    QAccessible::State s;
    // The name is empty until the announcer's deliver has stored one, so a face queried earlier
    // reports itself invisible.
    s.invisible = text(QAccessible::Name).isEmpty();
    return s;
}

// Where the button is: the notice speaks for it.
QRect KCAAccessibleAnnouncement::rect() const {
    QAccessibleInterface* button = parent();
    return button ? button->rect() : QRect();
}

} // namespace zizuredarazar
