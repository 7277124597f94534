#pragma once

#include "button/displayinfo.h"
#include "state/kcastateinfo.h"
#include "state/kcastaterelatediteminfo.h"

#include <QCoreApplication>
#include <QString>

namespace zizuredarazar {

// What the button shows for a state, rule by rule: the display type, the
// text, whether the state asks for the icon alone, and the icon of each type.
// A plain function of the state, the item and the switches in force; texts
// are looked up in the translation installed at the moment of the call.
class KCADisplayMapping {
    Q_DECLARE_TR_FUNCTIONS(zizuredarazar::KCAFileStateButton)
public:
    // The feature switches that decide texts and icons.
    struct Switches {
        bool syncAssist = false;
        bool shareV2 = false;
        bool style2024 = false;
        // The switches as the process reads them.
        static Switches current();
    };

    struct Choice {
        DisplayInfo info;
        // The state asks for an icon-only button.
        bool compact = false;
        // The text is the update-time wording of item.newCloudVersionTime,
        // left for the caller to word (info.text is empty).
        bool showsUpdateTime = false;
    };

    static Choice choose(const KCAStateInfo& state, const KCAStateRelatedItemInfo& item,
                         const Switches& switches);
    // What a button shows before it has heard of its file.
    static DisplayInfo placeholder(const Switches& switches);
    static QString iconPath(int type, const Switches& switches);
};

} // namespace zizuredarazar
