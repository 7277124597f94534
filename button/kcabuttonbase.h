#pragma once

#include "host/kliteuidelayinit.h"
#include "host/krbvarientlengthtoolbutton.h"
#include "state/kcastaterelateditem.h"

#include <QJsonObject>

namespace zizuredarazar {

// Base of the module's quick-toolbar buttons: ties the button to one related
// item, through which the state manager delivers its file's state changes.
class KCAButtonBase : public KLiteUiDelayInit<KRbVarientLengthToolButton> {
    Q_OBJECT
    Q_DISABLE_COPY(KCAButtonBase)
public:
    KCAButtonBase(QWidget* parent, int buttonType);
    ~KCAButtonBase() override;

    KCAStateRelatedItem* stateRelatedItem();
    // The type the host asked the factory for; the host's calls about this
    // button carry it.
    int buttonType() const;

    virtual void bindQuickToolBar(quintptr hostContext) = 0;
    virtual void updateData(const QJsonObject& data) = 0;
    virtual void handleStateChanged(const KCAStateInfo& state, const KCAStateRelatedItemInfo& item,
                                    const QJsonObject& extra) = 0;

protected slots:
    void onUpdateData(const QJsonObject& data);
    void onStateChanged(const KCAStateInfo& state, const KCAStateRelatedItemInfo& item,
                        const QJsonObject& extra);
    void onStateChanged(const KCAStateInfo& state, const KCAStateRelatedItemInfo& item);

private:
    const int m_buttonType;
    KCAStateRelatedItem m_stateRelatedItem;
};

} // namespace zizuredarazar
