// Starts the host library the way a host process does and prints what the
// profile named by HOST_PLATFORM_PROFILE gave it.

#include "platform/hostplatform.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

int main() {
    const QJsonObject answer{
        {QStringLiteral("probe"), hostplatform::value(QStringLiteral("probe"))},
        {QStringLiteral("profile"), hostplatform::profile()}};
    std::printf("%s\n", QJsonDocument(answer).toJson(QJsonDocument::Compact).constData());
    return 0;
}
