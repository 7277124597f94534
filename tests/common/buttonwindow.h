#pragma once

// A document window as a host builds it: a main window, its quick toolbar and
// the module's button, made by the module's factory export and placed in the
// toolbar. Given recording controls, the module has them while the window
// lives; the window is closed before they are taken back, as a host closes
// its windows before it lets its controls go.

#include "common/recordingcontrols.h"
#include "frame/virededurerozu.h"

#include <kmainwindow.h>
#include <krbquicktoolbar.h>

#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace vdrtest {

// Hands the recording controls to the module through its exports, or takes
// them all back with null.
inline void setControls(RecordingHost* host) {
    ::setPanelControl(host ? &host->panel : nullptr);
    ::setActionControl(host ? &host->action : nullptr);
    ::setCloudDataContorl(host ? &host->cloud : nullptr);
}

struct ButtonWindow {
    enum class Button { Made, NotYet };

    explicit ButtonWindow(RecordingHost* controls = nullptr, Button made = Button::Made)
        : host(controls) {
        if (host)
            setControls(host);
        window = new KMainWindow;
        window->setGeometry(50, 50, 600, 200);
        toolbar = new KRbQuickToolbar(window);
        window->setCentralWidget(toolbar);
        if (made == Button::Made)
            makeButton();
    }
    ~ButtonWindow() {
        delete window.data();
        if (host)
            setControls(nullptr);
    }
    ButtonWindow(const ButtonWindow&) = delete;
    ButtonWindow& operator=(const ButtonWindow&) = delete;

    // The factory's button, after the toolbar's other items. Returns what the
    // factory returned, as it returned it: null when it made none.
    QWidget* makeButton() {
        QWidget* made = ::initZizuredarAzarButton(toolbar, 1, 0);
        button = made;
        if (button)
            toolbar->addButton(button);
        return made;
    }
    bool show() {
        window->show();
        return QTest::qWaitForWindowExposed(window);
    }
    QToolButton* toolButton() const { return qobject_cast<QToolButton*>(button.data()); }
    QString text() const { return toolButton() ? toolButton()->text() : QString(); }

    RecordingHost* host;
    QPointer<KMainWindow> window;
    QPointer<KRbQuickToolbar> toolbar;
    QPointer<QWidget> button;
};

} // namespace vdrtest
