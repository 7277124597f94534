#pragma once

// The recording host that also acts, as a host does inside its own calls:
// armed with a call's name ("Object::operation", or "Object::operation#n" for
// its n-th call) and an action, it runs the action inside that call, after
// the journal has it and before the call returns to the module. A host that
// deletes a button or swaps its controls in a callback is played so.

#include "common/recordingcontrols.h"

#include <functional>

namespace vdrtest {

class ActingHost : public RecordingHost {
public:
    ActingHost() {
        journal.onCall = [this](const QString& line) { actOn(line); };
        // Every call may be the one armed; the journal keeps them all.
        panel.recordIsPanelShown = true;
    }

    void arm(const QString& call, std::function<void()> what) {
        const int mark = call.indexOf(QLatin1Char('#'));
        armed = mark < 0 ? call : call.left(mark);
        occurrence = mark < 0 ? 1 : call.mid(mark + 1).toInt();
        action = std::move(what);
        seen = 0;
        acted = false;
    }
    // Whether the armed action has run.
    bool fired() const { return acted; }

private:
    void actOn(const QString& line) {
        if (acted || armed.isEmpty() || !CallJournal::isCall(line, armed) || ++seen < occurrence)
            return;
        acted = true;
        action();
    }

    QString armed;
    int occurrence = 1;
    int seen = 0;
    std::function<void()> action;
    bool acted = false;
};

} // namespace vdrtest
