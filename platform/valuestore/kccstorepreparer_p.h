#pragma once

// Makes the value store's database fit for use, once per process and
// folder, with every other process's preparation kept out by the system's
// lock on the store's folder (dropped by the system when a process dies):
// a damaged database is kept aside under a name that says so and a new one
// started, a new database gets the schema and, in the same transaction, the
// values of an earlier run's JSON store, which is then renamed to say so.
// Nothing else in the folder is touched.

#include <QString>
#include <QStringList>

namespace hostplatform {

class KccStorePreparer {
public:
    // The schema this host reads and writes; a database of a higher number
    // is a newer host's, read as far as it can be and never written.
    static constexpr int schemaVersion = 1;

    struct Outcome {
        bool ready = false;
        int schema = 0;
        // Why the store cannot be used, when it cannot.
        QString problem;
        // What was done to the folder, for the user, one line each.
        QStringList notices;
    };

    KccStorePreparer(const QString& databasePath, int busyTimeoutMs);
    Outcome prepare();

private:
    bool lockFolder();
    void unlockFolder();
    bool checkExisting(bool* damaged);
    bool keepAside(const QString& why);
    bool createOrUpgrade();
    bool importEarlierStore(class KccDatabase& database, int* imported);
    void renameImported();
    bool syncFolder();
    QString whyNotOpened(const QString& error) const;

    QString path;
    QString folder;
    int busyMs;
    int folderFd = -1;
    Outcome outcome;
    QString earlierStore;
    bool importedEarlier = false;
    bool keptAside = false;
};

} // namespace hostplatform
