/*
 * Turns each notice about a button into one recordCall line. No pointer to the button is kept; its
 * address text is what pairs a created line with its destroyed line.
 */
#include "recordingbuttonservice_p.h"

#include "platform/hostplatform.h"

void RecordingButtonService::buttonCreated(QWidget* button, bool fromPlugin) {
    hostplatform::recordCall(
        QStringLiteral("ButtonService::buttonCreated %1|%2")
            .arg(hostplatform::addressText(button),
                 fromPlugin ? QStringLiteral("true") : QStringLiteral("false")));
}

void RecordingButtonService::buttonDestroyed(QWidget* button) {
    hostplatform::recordCall(
        QStringLiteral("ButtonService::buttonDestroyed %1").arg(hostplatform::addressText(button)));
}
