#pragma once

#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace zizuredarazar {

// Tells the screen-reader user of a focused button what it now shows. Qt 5's
// AT-SPI bridge sends a name or description change with an object where a
// screen reader reads the text, so a change made under the user's focus goes
// unheard. The button's announcer says it in a form screen readers speak
// unasked: a notification that appears, named by the button's new name and
// described by its description, without taking the focus. Changes in one turn
// of the event loop are said once, with what the button shows at its end; a
// prompt raised in that turn says them instead (see takePending).
class KCAAccessibleAnnouncer : public QObject {
    Q_OBJECT
public:
    // Call once the button has put up a new state (its text and its detail).
    static void stateShown(QWidget* button);
    // What a focused button is about to announce, taken over by a prompt raised
    // in the same turn: a prompt's speech would cut the announcement short.
    static QString takePending();

    // The notification's words.
    QString spokenName() const { return name; }
    QString spokenDescription() const { return description; }

    ~KCAAccessibleAnnouncer() override;

private:
    explicit KCAAccessibleAnnouncer(QWidget* button);
    static KCAAccessibleAnnouncer* of(QWidget* button);
    static QString wordsOf(const QString& name, const QString& description);
    bool takeChange();
    void deliver();

    QPointer<QWidget> button;
    QString seenName;
    QString seenDescription;
    QString name;
    QString description;
    bool pending = false;
};

} // namespace zizuredarazar
