#pragma once

#include <QByteArray>

namespace zizuredarazar {

// What names the local time zone in force, for keying what was worded in it:
// a laptop travels, TZ is set anew, and the same instant reads otherwise.
// Cheap enough for every push that shows a time.
class KCALocalZone {
public:
    static QByteArray key();
};

} // namespace zizuredarazar
