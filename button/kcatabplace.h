#pragma once

class QWidget;

namespace zizuredarazar {

// Puts a button added to its parent after the host's own items into the
// window's focus chain where its parent's layout places it.
class KCATabPlace {
public:
    static void join(QWidget* button);

private:
    static void joinBefore(QWidget* button, QWidget* next);
};

} // namespace zizuredarazar
