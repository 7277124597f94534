#pragma once

#include <QObject>

// Tells the stand-in's objects that the host profile changed, so those whose
// existence the profile decides (the lite skin) can follow. Emitted outside
// every lock, from the thread that changed the profile.
class HostProfileNotifier : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(HostProfileNotifier)
public:
    static HostProfileNotifier* instance();

signals:
    void profileChanged();

private:
    HostProfileNotifier() = default;
};
