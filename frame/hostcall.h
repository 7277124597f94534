#pragma once

#include <QObject>
#include <QPointer>

#include <utility>

namespace zizuredarazar {

// A host may delete a button, or anything of the module it reaches, inside
// any call the module makes into it. Runs `call` and says whether `self` is
// still there afterwards: when it is not, the caller touches nothing of it
// and returns at once. A null `self` counts as gone.
template <typename Call>
bool callHost(const QObject* self, Call&& call) {
    const QPointer<const QObject> alive(self);
    std::forward<Call>(call)();
    return !alive.isNull();
}

} // namespace zizuredarazar
