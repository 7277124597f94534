#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>

namespace zizuredarazar {

class KCAStateRelatedItem;
struct KCAStateInfo;
struct KCAStateRelatedItemInfo;

// Decides what a click on the file-state button asks of the host.
class KCAFileStateBtnActionHandler : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(KCAFileStateBtnActionHandler)
public:
    explicit KCAFileStateBtnActionHandler(QObject* parent = nullptr);
    ~KCAFileStateBtnActionHandler() override;

    void doAction(KCAStateRelatedItem* item, const QJsonObject& params);

    // The one handler of clicks on file-state buttons, made on the first click
    // as a child of the owner given last (parentless until one is given).
    static KCAFileStateBtnActionHandler* clickHandler();
    static void setClickHandlerOwner(QObject* owner);

private:
    static void _replaceByCloudStateBeforeChecking(KCAStateInfo& state, const QJsonObject& params);
    void reportClick(const KCAStateInfo& state, const KCAStateRelatedItemInfo& info);
    static QString buttonStateName(const KCAStateInfo& state, const KCAStateRelatedItemInfo& info);
    static QString errorCodeName(const KCAStateInfo& state);
};

} // namespace zizuredarazar
