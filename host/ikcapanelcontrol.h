#pragma once

#include <virededurerozu/kcastaterelatediteminfo.h>

#include <QPointer>
#include <QString>
#include <QWidget>

namespace zizuredarazar {

class IKCAStateObserver;
class IKCAButtonView;

// The host's panel control. Operation order is binary interface; slots the
// module never calls are kept as placeholders so the later ones stay put.
class IKCAPanelControl {
public:
    virtual IKCAStateObserver* createStateObserver(int buttonType, QPointer<QWidget> button) = 0;
    virtual void releaseButton(QPointer<QWidget> button) = 0;
    virtual IKCAButtonView* buttonView(QPointer<QWidget> button) = 0;
    virtual void reserved4() {}
    virtual void reserved5() {}
    virtual void versionClicked(const KCAStateRelatedItemInfo& item, int flags) = 0;
    virtual void reserved7() {}
    virtual bool isPanelShown(int panelType, const QString& filePath) = 0;

protected:
    ~IKCAPanelControl() = default;
};

} // namespace zizuredarazar
