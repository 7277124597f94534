#pragma once

// Recording fakes of the host's control objects: each call is appended to one
// shared journal as "Object::operation arguments", so a test can check the
// exact calls, their arguments and their order. Each fake keeps what it was
// told before it journals the call: a host acting inside the call
// (common/actinghost.h) may free the fake there.

#include "host/ikcaactioncontrol.h"
#include "host/ikcabuttonview.h"
#include "host/ikcaclouddatacontrol.h"
#include "host/ikcapanelcontrol.h"
#include "host/ikcastateobserver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace vdrtest {

inline QString compactJson(const QJsonObject& o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

struct CallJournal {
    QStringList calls;
    // Told of every call the fakes receive, kept in the journal or not, once
    // it is kept: a host that acts inside its calls hooks in here.
    std::function<void(const QString& line)> onCall;

    void add(const QString& line) {
        calls << line;
        reached(line);
    }
    // A call the journal does not keep (one asked too often to be worth it).
    void reached(const QString& line) const {
        if (onCall)
            onCall(line);
    }
    void clear() { calls.clear(); }

    // Whether a line is a call of that name ("Object::operation", with or
    // without its arguments).
    static bool isCall(const QString& line, const QString& name) {
        return line.startsWith(name) &&
               (line.size() == name.size() || line.at(name.size()) == QLatin1Char(' '));
    }
    int count(const QString& name) const {
        return int(std::count_if(calls.cbegin(), calls.cend(),
                                 [&name](const QString& line) { return isCall(line, name); }));
    }
    int indexOf(const QString& name, int from = 0) const {
        for (int i = from; i < calls.size(); ++i) {
            if (isCall(calls.at(i), name))
                return i;
        }
        return -1;
    }
};

class RecordingStateObserver : public zizuredarazar::IKCAStateObserver {
public:
    explicit RecordingStateObserver(CallJournal* j)
        : journal(j) {}
    void stateChanged(const zizuredarazar::KCAStateInfo& state,
                      const zizuredarazar::KCAStateRelatedItemInfo& item,
                      const QJsonObject& extra) override {
        lastState = state;
        lastItem = item;
        ++count;
        journal->add(QStringLiteral("StateObserver::stateChanged %1|%2|%3 %4 %5")
                         .arg(state.cloudState.assistState)
                         .arg(state.cloudState.majorState)
                         .arg(state.cloudState.minorState)
                         .arg(item.filePath, compactJson(extra)));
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
        lastItem = item;
        journal->add(QStringLiteral("ButtonView::showPanel %1 %2 M%3")
                         .arg(panelType)
                         .arg(compactJson(data))
                         .arg(state.cloudState.majorState));
    }
    void showToolTip(const QPoint& globalPos) override {
        lastToolTipPos = globalPos;
        journal->add(
            QStringLiteral("ButtonView::showToolTip %1,%2").arg(globalPos.x()).arg(globalPos.y()));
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
        lastButton = button;
        journal->add(QStringLiteral("PanelControl::createStateObserver %1").arg(buttonType) +
                     named(button));
        return giveObserver ? &observer : nullptr;
    }
    void releaseButton(QPointer<QWidget> button) override {
        lastButton = button;
        journal->add(QStringLiteral("PanelControl::releaseButton") + named(button));
        views.erase(button.data());
    }
    // The view is made before the call is recorded: a host acting inside the
    // call may free it again, as a host does that deletes the button there.
    zizuredarazar::IKCAButtonView* buttonView(QPointer<QWidget> button) override {
        lastButton = button;
        zizuredarazar::IKCAButtonView* given = giveView ? viewFor(button) : nullptr;
        record(recordButtonView, QStringLiteral("PanelControl::buttonView"));
        return given;
    }
    void versionClicked(const zizuredarazar::KCAStateRelatedItemInfo& item, int flags) override {
        journal->add(
            QStringLiteral("PanelControl::versionClicked %1 %2").arg(item.filePath).arg(flags));
    }
    bool isPanelShown(int panelType, const QString& filePath) override {
        record(recordIsPanelShown,
               QStringLiteral("PanelControl::isPanelShown %1 %2").arg(panelType).arg(filePath));
        return shownPanels.contains(panelType);
    }
    // The views a host keeps one per button and has not freed yet.
    int liveViews() const { return int(views.size()); }

    CallJournal* journal;
    RecordingStateObserver observer;
    RecordingButtonView view;
    QPointer<QWidget> lastButton;
    bool giveObserver = true;
    bool giveView = true;
    bool recordButtonView = true; // painting asks often; tests may silence it
    bool recordIsPanelShown = false;
    // One view per button, made when first asked for and freed when the
    // button is released, as most hosts keep them: a view used after the
    // release is freed memory. Otherwise every button shares the one view.
    bool viewPerButton = false;
    QList<int> shownPanels;
    // Set, it names the button in the lines of the calls that make and release
    // a button's observer ("PanelControl::releaseButton one"): a test with
    // several buttons sees which one each was for. Unset, the lines name none.
    std::function<QString(const QPointer<QWidget>& button)> nameButton;

private:
    QString named(const QPointer<QWidget>& button) const {
        return nameButton ? QLatin1Char(' ') + nameButton(button) : QString();
    }
    zizuredarazar::IKCAButtonView* viewFor(const QPointer<QWidget>& button) {
        if (!viewPerButton)
            return &view;
        if (!button)
            return nullptr;
        std::unique_ptr<RecordingButtonView>& own = views[button.data()];
        if (!own)
            own = std::make_unique<RecordingButtonView>(journal);
        return own.get();
    }
    void record(bool keep, const QString& line) {
        if (keep)
            journal->add(line);
        else
            journal->reached(line);
    }

    std::map<const QWidget*, std::unique_ptr<RecordingButtonView>> views;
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
    RecordingHost() = default;
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    CallJournal journal;
    RecordingPanelControl panel{&journal};
    RecordingActionControl action{&journal};
    RecordingCloudDataControl cloud{&journal};
};

} // namespace vdrtest
