#pragma once

// Records the accessibility events the application sends, as assistive
// technology receives them. Qt sends none while the platform's accessibility is
// inactive, and only the platform can switch it on, hence the private headers:
// a test using this links Qt5::GuiPrivate.

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace vdrtest {

struct AccessibleEventRecord {
    QPointer<QObject> object;
    QAccessible::Event type;
    QString name; // the object's accessible name when the event was sent
};

class AccessibilityRecorder {
public:
    AccessibilityRecorder() {
        s_current = this;
        m_previous = QAccessible::installUpdateHandler(&AccessibilityRecorder::record);
        setPlatformActive(true);
    }
    ~AccessibilityRecorder() {
        setPlatformActive(false);
        QAccessible::installUpdateHandler(m_previous);
        s_current = nullptr;
    }
    AccessibilityRecorder(const AccessibilityRecorder&) = delete;
    AccessibilityRecorder& operator=(const AccessibilityRecorder&) = delete;

    QList<AccessibleEventRecord> events(const QObject* object, QAccessible::Event type) const {
        QList<AccessibleEventRecord> matching;
        for (const AccessibleEventRecord& e : m_events) {
            if (e.object == object && e.type == type)
                matching << e;
        }
        return matching;
    }
    QStringList namesAnnounced(const QObject* object) const {
        QStringList names;
        for (const AccessibleEventRecord& e : events(object, QAccessible::NameChanged))
            names << e.name;
        return names;
    }
    void clear() { m_events.clear(); }

private:
    static void setPlatformActive(bool active) {
        if (QPlatformAccessibility* a =
                QGuiApplicationPrivate::platformIntegration()->accessibility())
            a->setActive(active);
    }
    static void record(QAccessibleEvent* e) {
        if (!s_current)
            return;
        QAccessibleInterface* iface = e->accessibleInterface();
        s_current->m_events << AccessibleEventRecord{
            e->object(), e->type(), iface ? iface->text(QAccessible::Name) : QString()};
    }

    static inline AccessibilityRecorder* s_current = nullptr;
    QAccessible::UpdateHandler m_previous = nullptr;
    QList<AccessibleEventRecord> m_events;
};

} // namespace vdrtest
