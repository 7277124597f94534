#pragma once

#include "hostplatform_global.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>

// Host persistent value store, keyed by path.
namespace krt {
namespace kcc {

struct ReadOptions {};
struct WriteOptions {};
using WriteCallback = std::function<void(bool ok)>;

// The last value written under key, in this run or an earlier one, else def.
HOST_EXPORT QVariant value(const QString& key, const QVariant& def, const ReadOptions& options);
// As value(), after re-reading the store from disk.
HOST_EXPORT QVariant flushRead(const QString& key, const QVariant& def, const ReadOptions& options);
// Stores value under key and writes the store to disk at once.
HOST_EXPORT bool flushWrite(const QString& key, const QVariant& value, WriteCallback done,
                            const QMap<QString, QVariant>& attributes, const WriteOptions& options);
// Why the calling thread's last flushWrite failed, as the store tells it;
// empty after a write that succeeded. Only the stand-in has it: declared weak,
// so the module still loads on a host library without it and then finds its
// address null.
[[gnu::weak]] HOST_EXPORT QString lastWriteProblem();

} // namespace kcc
} // namespace krt
