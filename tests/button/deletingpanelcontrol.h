#pragma once

// A host whose button view deletes the button inside one of its calls, as the
// host is allowed to: the button must touch nothing of itself afterwards.

#include "common/recordingcontrols.h"

#include <QPointer>

namespace vdrtest {

// Deletes its button when the host is told the named thing ("tooltip" for the
// tool tip request, else a notice name such as "btnClicked").
class DeletingButtonView : public RecordingButtonView {
public:
    using RecordingButtonView::RecordingButtonView;
    void showToolTip(const QPoint& pos) override {
        RecordingButtonView::showToolTip(pos);
        if (deleteOn == QLatin1String("tooltip"))
            delete button.data();
    }
    void notify(const QString& name, const QJsonObject& data) override {
        RecordingButtonView::notify(name, data);
        if (name == deleteOn)
            delete button.data();
    }
    QString deleteOn;
    QPointer<QWidget> button;
};

class DeletingPanelControl : public RecordingPanelControl {
public:
    explicit DeletingPanelControl(CallJournal* j)
        : RecordingPanelControl(j)
        , deleting(j) {}
    zizuredarazar::IKCAButtonView* buttonView(QPointer<QWidget> button) override {
        RecordingPanelControl::buttonView(button);
        return &deleting;
    }
    DeletingButtonView deleting;
};

} // namespace vdrtest
