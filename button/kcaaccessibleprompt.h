#pragma once

#include <QAccessibleWidget>

namespace zizuredarazar {

// How assistive technology meets a prompt the module raises over a window
// (the connection toast): as a notification, named by its message, that is
// announced when it appears, described by the state change of the focused
// button that raised it. The prompt widget is the host's; the module
// lends it this face through an accessibility factory of its own, which it
// takes back, with every face still alive, when the module is unloaded.
class KCAAccessiblePrompt : public QAccessibleWidget {
public:
    explicit KCAAccessiblePrompt(QWidget* prompt);
    ~KCAAccessiblePrompt() override;

    QString text(QAccessible::Text t) const override;

    // Call before the prompt is shown: from then on it is a notification
    // with this message as its name.
    static void expose(QWidget* prompt, const QString& message);
    // Call once the prompt is shown.
    static void announce(QWidget* prompt);

private:
    Q_DISABLE_COPY(KCAAccessiblePrompt)
};

} // namespace zizuredarazar
