#pragma once

// Recording fakes of the host's control objects: each call is appended to one
// shared journal as "Object::operation arguments", so a test can check the
// exact calls, their arguments and their order.

#include "host/ikcaactioncontrol.h"
#include "host/ikcabuttonview.h"
#include "host/ikcaclouddatacontrol.h"
#include "host/ikcapanelcontrol.h"
#include "host/ikcastateobserver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QStringList>

namespace vdrtest {

inline QString compactJson(const QJsonObject& o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

struct CallJournal {
    QStringList calls;
    void add(const QString& line) { calls << line; }
    void clear() { calls.clear(); }
};

class RecordingStateObserver : public zizuredarazar::IKCAStateObserver {
public:
    explicit RecordingStateObserver(CallJournal* j)
        : journal(j) {}
    void stateChanged(const zizuredarazar::KCAStateInfo& state,
                      const zizuredarazar::KCAStateRelatedItemInfo& item,
                      const QJsonObject& extra) override {
        journal->add(QStringLiteral("StateObserver::stateChanged %1|%2|%3 %4 %5")
                         .arg(state.cloudState.assistState)
                         .arg(state.cloudState.majorState)
                         .arg(state.cloudState.minorState)
                         .arg(item.filePath, compactJson(extra)));
        lastState = state;
        lastItem = item;
        ++count;
    }
    CallJournal* journal;
    zizuredarazar::KCAStateInfo lastState;
    zizuredarazar::KCAStateRelatedItemInfo lastItem;
    int count = 0;
};

class RecordingButtonView : public zizuredarazar::IKCAButtonView {
public:
    explicit RecordingButtonView(CallJournal* j)
        : journal(j) {}
    void showPanel(int panelType, const zizuredarazar::KCAStateInfo& state,
                   const zizuredarazar::KCAStateRelatedItemInfo& item,
                   const QJsonObject& data) override {
        journal->add(QStringLiteral("ButtonView::showPanel %1 %2 M%3")
                         .arg(panelType)
                         .arg(compactJson(data))
                         .arg(state.cloudState.majorState));
        lastItem = item;
    }
    void showToolTip(const QPoint& globalPos) override {
        journal->add(
            QStringLiteral("ButtonView::showToolTip %1,%2").arg(globalPos.x()).arg(globalPos.y()));
        lastToolTipPos = globalPos;
    }
    void notify(const QString& name, const QJsonObject& data) override {
        journal->add(QStringLiteral("ButtonView::notify %1 %2").arg(name, compactJson(data)));
    }
    CallJournal* journal;
    zizuredarazar::KCAStateRelatedItemInfo lastItem;
    QPoint lastToolTipPos;
};

class RecordingPanelControl : public zizuredarazar::IKCAPanelControl {
public:
    explicit RecordingPanelControl(CallJournal* j)
        : journal(j)
        , observer(j)
        , view(j) {}
    zizuredarazar::IKCAStateObserver* createStateObserver(int buttonType,
                                                          QPointer<QWidget> button) override {
        journal->add(QStringLiteral("PanelControl::createStateObserver %1").arg(buttonType));
        lastButton = button;
        return giveObserver ? &observer : nullptr;
    }
    void releaseButton(QPointer<QWidget> button) override {
        journal->add(QStringLiteral("PanelControl::releaseButton"));
        lastButton = button;
    }
    zizuredarazar::IKCAButtonView* buttonView(QPointer<QWidget> button) override {
        if (recordButtonView)
            journal->add(QStringLiteral("PanelControl::buttonView"));
        lastButton = button;
        return giveView ? &view : nullptr;
    }
    void versionClicked(const zizuredarazar::KCAStateRelatedItemInfo& item, int flags) override {
        journal->add(
            QStringLiteral("PanelControl::versionClicked %1 %2").arg(item.filePath).arg(flags));
    }
    bool isPanelShown(int panelType, const QString& filePath) override {
        if (recordIsPanelShown)
            journal->add(
                QStringLiteral("PanelControl::isPanelShown %1 %2").arg(panelType).arg(filePath));
        return shownPanels.contains(panelType);
    }

    CallJournal* journal;
    RecordingStateObserver observer;
    RecordingButtonView view;
    QPointer<QWidget> lastButton;
    bool giveObserver = true;
    bool giveView = true;
    bool recordButtonView = true; // painting asks often; tests may silence it
    bool recordIsPanelShown = false;
    QList<int> shownPanels;
};

class RecordingActionControl : public zizuredarazar::IKCAActionControl {
public:
    explicit RecordingActionControl(CallJournal* j)
        : journal(j) {}
    void onFileClicked(QPointer<QWidget> button,
                       const zizuredarazar::KCAStateRelatedItemInfo& item) override {
        journal->add(
            QStringLiteral("ActionControl::onFileClicked %1 %2")
                .arg(button ? QStringLiteral("button") : QStringLiteral("null"), item.filePath));
    }
    void onModifiedClicked() override {
        journal->add(QStringLiteral("ActionControl::onModifiedClicked"));
    }
    void onNotUploadedClicked(bool fromButton) override {
        journal->add(QStringLiteral("ActionControl::onNotUploadedClicked %1")
                         .arg(fromButton ? QStringLiteral("true") : QStringLiteral("false")));
    }
    void onNotUploadedOtherClicked() override {
        journal->add(QStringLiteral("ActionControl::onNotUploadedOtherClicked"));
    }
    CallJournal* journal;
};

class RecordingCloudDataControl : public zizuredarazar::IKCACloudDataControl {
public:
    explicit RecordingCloudDataControl(CallJournal* j)
        : journal(j) {}
    bool useVersionPanel() override {
        journal->add(QStringLiteral("CloudDataControl::useVersionPanel"));
        return versionPanel;
    }
    bool isLocked(const QString& fileId) override {
        journal->add(QStringLiteral("CloudDataControl::isLocked %1").arg(fileId));
        return locked;
    }
    CallJournal* journal;
    bool versionPanel = false;
    bool locked = false;
};

// The five fakes wired together, sharing one journal.
struct RecordingHost {
    CallJournal journal;
    RecordingPanelControl panel{&journal};
    RecordingActionControl action{&journal};
    RecordingCloudDataControl cloud{&journal};
};

} // namespace vdrtest
