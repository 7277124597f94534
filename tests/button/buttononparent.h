#pragma once

// The file-state button on a plain parent widget, with a clean host around
// it: the set-up most button tests share, torn down in the reverse order so
// the button and its parent are gone before the panel control that gave the
// button its observer is taken back and freed.

#include "buttonfixture.h"
#include "common/recordingcontrols.h"
#include "frame/kcauihandler.h"
#include "platform/hostplatform.h"

#include <QJsonObject>
#include <QSize>
#include <QWidget>

namespace vdrtest {

struct ButtonOnParent {
    // Whether the module holds a recording panel control, or none.
    enum class Host { Recording, None };
    // The profile as it is or a fresh one at scale 1; a test case that sets
    // its profile once keeps what it set.
    enum class Profile { Fresh, Kept };
    // The user's display-type setting as it is, or the text mode.
    enum class DisplaySetting { Kept, Text };
    // Whether the button is made at once or by the test itself.
    enum class Button { Made, NotYet };

    struct Options {
        Host host = Host::Recording;
        // Painting asks the panel control for the button view often; most
        // tests do not look at those calls.
        bool recordButtonView = false;
        Profile profile = Profile::Fresh;
        DisplaySetting displaySetting = DisplaySetting::Kept;
        // Empty: the size Qt gives the parent.
        QSize parentSize;
        Button button = Button::Made;
    };

    ButtonOnParent() = default;
    ButtonOnParent(const ButtonOnParent&) = delete;
    ButtonOnParent& operator=(const ButtonOnParent&) = delete;
    ~ButtonOnParent() { tearDown(); }

    void setUp(const Options& options) {
        tearDown();
        prepareHostPlatform(options);
        handOverPanelControl(options);
        makeParentAndButton(options);
    }

    // Safe to call again, and after a set-up that stopped half-way.
    void tearDown() {
        delete parent;
        parent = nullptr;
        button = nullptr;
        if (!host)
            return;
        zizuredarazar::KCAUiHandler::instance()->setPanelControl(nullptr);
        delete host;
        host = nullptr;
    }

    RecordingHost* host = nullptr;
    QWidget* parent = nullptr;
    zizuredarazar::KCAFileStateButton* button = nullptr;

private:
    static void prepareHostPlatform(const Options& options) {
        if (options.profile == Profile::Fresh)
            hostplatform::setProfile(QJsonObject{{QStringLiteral("dpiScale"), 1.0}});
        hostplatform::clearCallJournal();
        hostplatform::clearLogJournal();
        hostplatform::clearDcJournal();
        applySwitches(Switches());
        if (options.displaySetting == DisplaySetting::Text)
            applyDisplayTypeSetting(1);
    }

    void handOverPanelControl(const Options& options) {
        if (options.host == Host::None) {
            zizuredarazar::KCAUiHandler::instance()->setPanelControl(nullptr);
            return;
        }
        host = new RecordingHost;
        host->panel.recordButtonView = options.recordButtonView;
        zizuredarazar::KCAUiHandler::instance()->setPanelControl(&host->panel);
    }

    void makeParentAndButton(const Options& options) {
        parent = new QWidget;
        if (!options.parentSize.isEmpty())
            parent->resize(options.parentSize);
        if (options.button == Button::Made)
            button = new zizuredarazar::KCAFileStateButton(parent, 1);
    }
};

} // namespace vdrtest
