/*
 * Hands reads and writes of keyed values on to the shared KccStore; the options and the extra map
 * are accepted but have no effect.
 */
#include "krtkcc.h"

#include "kccstore_p.h"

namespace krt {
namespace kcc {

QVariant value(const QString& key, const QVariant& def, const ReadOptions&) {
    return hostplatform::KccStore::instance().value(key, def);
}

QVariant flushRead(const QString& key, const QVariant& def, const ReadOptions&) {
    return hostplatform::KccStore::instance().reloadedValue(key, def);
}

bool flushWrite(const QString& key, const QVariant& value, WriteCallback done,
                const QMap<QString, QVariant>&, const WriteOptions&) {
    const bool written = hostplatform::KccStore::instance().write(key, value);
    // Runs inside this call, before it returns, with the same result the caller gets.
    if (done)
        done(written);
    return written;
}

QString lastWriteProblem() {
    return hostplatform::KccStore::lastWriteProblem();
}

} // namespace kcc
} // namespace krt
