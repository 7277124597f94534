// Starts the host library the way a host process does and prints what the
// profile named by HOST_PLATFORM_PROFILE gave it. It takes no arguments: the
// profile comes from the environment, as in a host process.

#include "platform/hostplatform.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc > 1) {
        std::fprintf(stderr,
                     "hostprofileprobe: unexpected argument \"%s\"; it takes none (the profile "
                     "comes from HOST_PLATFORM_PROFILE)\n",
                     argv[1]);
        return 2;
    }
    const QJsonObject answer{
        {QStringLiteral("probe"), hostplatform::value(QStringLiteral("probe"))},
        {QStringLiteral("profile"), hostplatform::profile()}};
    std::printf("%s\n", QJsonDocument(answer).toJson(QJsonDocument::Compact).constData());
    return 0;
}
