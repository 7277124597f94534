#pragma once

#include "button/displayinfo.h"
#include "state/kcastateinfo.h"
#include "state/kcastaterelatediteminfo.h"

#include <QCoreApplication>
#include <QLocale>

namespace zizuredarazar {

// The detail of a shown state that a sighted user gets from the host's tool
// tip and the icon: what the button is about, the time of the last cloud
// update, who and which device hold a lock, and the failure. It is the
// button's accessible description, one fact per line; it never repeats the
// state's text, which is the button's name.
class KCAStateDescription {
    Q_DECLARE_TR_FUNCTIONS(zizuredarazar::KCAFileStateButton)
public:
    static QString describe(const DisplayInfo& shown, const KCAStateInfo& state,
                            const KCAStateRelatedItemInfo& item);
    // The same with the update-time line already made (see updateTimeLine).
    static QString describe(const DisplayInfo& shown, const KCAStateInfo& state,
                            const KCAStateRelatedItemInfo& item, const QString& updated);

    // The line telling of the last cloud update, empty where there is none;
    // wording is updateTimeWording() (%1 the date, %2 the time), locale the
    // one they are formatted in.
    static QString updateTimeLine(const QString& newCloudVersionTime, const QLocale& locale,
                                  const QString& wording);
    static QString updateTimeWording();
};

} // namespace zizuredarazar
