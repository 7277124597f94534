/*
 * Turns changes in a focused button's accessible words into a queued notification. stateShown
 * compares the words with those last seen and queues deliver, which reads them again, copies them
 * to the spoken fields and raises the event. takePending may claim the waiting announcement first,
 * and deliver then finds pending false and stays silent. The seen fields follow the button, while
 * name and description hold what was last put up for speech.
 */
#include "kcaaccessibleannouncer.h"

#include "button/kcaaccessibleannouncement_p.h"

#include <QAccessibleEvent>
#include <QWidget>

namespace zizuredarazar {

namespace {

// The one announcement waiting for the end of the turn: only the focused
// button announces, and there is one focus.
QPointer<KCAAccessibleAnnouncer>& waiting() {
    // The QPointer turns null if the announcer goes away with its button while it waits.
    static QPointer<KCAAccessibleAnnouncer> announcer;
    return announcer;
}

QString accessibleText(QWidget* widget, QAccessible::Text t) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(t) : QString();
}

} // namespace

KCAAccessibleAnnouncer::KCAAccessibleAnnouncer(QWidget* announcing)
    : QObject(announcing)
    , button(announcing) {
    KCAAccessibleAnnouncement::install();
    setObjectName(QStringLiteral("zizuredarazarAnnouncer"));
}

KCAAccessibleAnnouncer::~KCAAccessibleAnnouncer() = default;

KCAAccessibleAnnouncer* KCAAccessibleAnnouncer::of(QWidget* button) {
    // The new announcer is a child of the button, so later calls find it here and the button
    // deletes it.
    auto* found = button->findChild<KCAAccessibleAnnouncer*>(QString(), Qt::FindDirectChildrenOnly);
    return found ? found : new KCAAccessibleAnnouncer(button);
}

void KCAAccessibleAnnouncer::stateShown(QWidget* button) {
    // Without assistive technology nothing listens; the first change heard
    // after one starts is new to it anyway.
    if (!button || !QAccessible::isActive())
        return;
    KCAAccessibleAnnouncer* announcer = of(button);
    // takeChange comes first so that a change without focus still counts as seen and is not
    // announced later as new. With an announcement pending, the new words are recorded and the
    // queued call picks them up.
    if (!announcer->takeChange() || !button->hasFocus() || announcer->pending)
        return;
    announcer->pending = true;
    waiting() = announcer;
    // With the announcer as context, Qt drops the queued call if the announcer is destroyed first.
    QMetaObject::invokeMethod(
        announcer, [announcer]() { announcer->deliver(); }, Qt::QueuedConnection);
}

QString KCAAccessibleAnnouncer::takePending() {
    KCAAccessibleAnnouncer* announcer = waiting();
    waiting() = nullptr;
    if (!announcer || !announcer->pending || !announcer->button)
        return QString();
    announcer->pending = false;
    // The result does not matter here; the call refreshes the seen words in case the button
    // changed after stateShown.
    announcer->takeChange();
    return wordsOf(announcer->seenName, announcer->seenDescription);
}

QString KCAAccessibleAnnouncer::wordsOf(const QString& name, const QString& description) {
    if (description.isEmpty())
        return name;
    return name + QLatin1Char('\n') + description;
}

// True when the button's name or description differ from what was seen last.
bool KCAAccessibleAnnouncer::takeChange() {
    if (!button)
        return false;
    const QString nowName = accessibleText(button, QAccessible::Name);
    const QString nowDescription = accessibleText(button, QAccessible::Description);
    if (nowName == seenName && nowDescription == seenDescription)
        return false;
    seenName = nowName;
    seenDescription = nowDescription;
    return true;
}

void KCAAccessibleAnnouncer::deliver() {
    // If a change follows takePending in the same turn, two calls are queued: the first speaks and
    // the second stops here.
    if (!pending)
        return;
    pending = false;
    // Another button's announcer may have taken the slot since, and its entry must stay.
    if (waiting() == this)
        waiting() = nullptr;
    if (!button || !button->hasFocus() || !QAccessible::isActive())
        return;
    takeChange();
    // The words are stored before the event goes out, because a listener reads them from the face
    // in response.
    name = seenName;
    description = seenDescription;
    if (name.isEmpty())
        return;
    if (!QAccessible::queryAccessibleInterface(this))
        return;
    QAccessibleEvent appeared(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&appeared);
}

} // namespace zizuredarazar
