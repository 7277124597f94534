#include "kcaaccessibleprompt.h"

#include "button/kcaaccessibleannouncer.h"

#include <QSet>
#include <QVariant>
#include <QWidget>

namespace zizuredarazar {

namespace {

const char PromptMessageProperty[] = "zizuredarazarPromptMessage";
const char PromptDetailProperty[] = "zizuredarazarPromptDetail";

QAccessibleInterface* promptFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType() || !object->property(PromptMessageProperty).isValid())
        return nullptr;
    return new KCAAccessiblePrompt(static_cast<QWidget*>(object));
}

// Qt keeps the factory and the faces it made beyond this library's life
// unless they are handed back before it goes.
class PromptFactoryRegistration {
public:
    PromptFactoryRegistration() { QAccessible::installFactory(&promptFactory); }
    ~PromptFactoryRegistration() {
        QAccessible::removeFactory(&promptFactory);
        const QSet<KCAAccessiblePrompt*> alive = faces;
        for (KCAAccessiblePrompt* face : alive)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
    }
    Q_DISABLE_COPY(PromptFactoryRegistration)

    QSet<KCAAccessiblePrompt*> faces;
};

PromptFactoryRegistration& registration() {
    static PromptFactoryRegistration r;
    return r;
}

} // namespace

KCAAccessiblePrompt::KCAAccessiblePrompt(QWidget* prompt)
    : QAccessibleWidget(prompt, QAccessible::Notification) {
    registration().faces.insert(this);
}

KCAAccessiblePrompt::~KCAAccessiblePrompt() {
    registration().faces.remove(this);
}

QString KCAAccessiblePrompt::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) {
        const QString message = object()->property(PromptMessageProperty).toString();
        if (!message.isEmpty())
            return message;
    }
    if (t == QAccessible::Description) {
        const QString detail = object()->property(PromptDetailProperty).toString();
        if (!detail.isEmpty())
            return detail;
    }
    return QAccessibleWidget::text(t);
}

void KCAAccessiblePrompt::expose(QWidget* prompt, const QString& message) {
    if (!prompt)
        return;
    registration();
    prompt->setProperty(PromptMessageProperty, message);
    // The prompt is said last and cuts short what is said before it: it says
    // the state change that raised it too.
    prompt->setProperty(PromptDetailProperty, KCAAccessibleAnnouncer::takePending());
    // A face Qt made for the widget before it was marked would stay in its cache.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(prompt);
    if (face && !dynamic_cast<KCAAccessiblePrompt*>(face))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
}

// Qt announces the prompt's window as shown; the alert is what platforms
// that speak alerts (as for a message box) wait for.
void KCAAccessiblePrompt::announce(QWidget* prompt) {
    if (!prompt || !prompt->isVisible())
        return;
    QAccessibleEvent alert(prompt, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace zizuredarazar
