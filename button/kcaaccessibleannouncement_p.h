#pragma once

#include <QAccessibleObject>

namespace zizuredarazar {

class KCAAccessibleAnnouncer;

// The face of a button's announcer: a notification inside the button, named
// and described by what the button has just come to show.
class KCAAccessibleAnnouncement : public QAccessibleObject {
public:
    explicit KCAAccessibleAnnouncement(KCAAccessibleAnnouncer* announcer);
    ~KCAAccessibleAnnouncement() override;

    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override;
    QRect rect() const override;

    // Lends announcers this face from now on, until the module goes.
    static void install();

private:
    Q_DISABLE_COPY(KCAAccessibleAnnouncement)
};

} // namespace zizuredarazar
