#pragma once

// Catches what the code under test says through Qt's message handler, with
// its category, while it lives; the handler before it is put back after.

#include <QMessageLogContext>
#include <QString>
#include <QVector>
#include <QtGlobal>

namespace vdrtest {

struct CaughtMessage {
    QtMsgType type;
    QString category;
    QString text;
};

class MessageCatcher {
public:
    MessageCatcher() {
        current() = this;
        previous = qInstallMessageHandler(&MessageCatcher::handle);
    }
    ~MessageCatcher() {
        qInstallMessageHandler(previous);
        current() = nullptr;
    }
    MessageCatcher(const MessageCatcher&) = delete;
    MessageCatcher& operator=(const MessageCatcher&) = delete;

    // The messages of one category.
    QVector<CaughtMessage> of(const QString& category) const {
        QVector<CaughtMessage> found;
        for (const CaughtMessage& m : caught) {
            if (m.category == category)
                found << m;
        }
        return found;
    }

    QVector<CaughtMessage> caught;

private:
    static MessageCatcher*& current() {
        static MessageCatcher* catcher = nullptr;
        return catcher;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (MessageCatcher* catcher = current())
            catcher->caught.append(
                {type, QString::fromUtf8(context.category ? context.category : ""), text});
    }

    QtMessageHandler previous = nullptr;
};

} // namespace vdrtest
