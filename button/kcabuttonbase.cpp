/*
 * Passes state changes from the button's own related item to the handler a derived button
 * implements. The slots hold no logic of their own: both onStateChanged forms end in
 * handleStateChanged, and onUpdateData ends in updateData.
 */
#include "kcabuttonbase.h"

namespace zizuredarazar {

KCAButtonBase::KCAButtonBase(QWidget* parent, int buttonType)
    : KLiteUiDelayInit<KRbVarientLengthToolButton>(parent)
    , m_buttonType(buttonType)
    , m_stateRelatedItem(this) {
    // As a dynamic property the type can be read from a plain QObject, without knowing this class.
    setProperty("ZizuredarAzarBtnType", QVariant(int(buttonType)));
    // Only the three-argument signal is connected: the two-argument form emits
    // it anyway.
    connect(&m_stateRelatedItem, &KCAStateRelatedItem::sigStateChanged, this,
            qOverload<const KCAStateInfo&, const KCAStateRelatedItemInfo&, const QJsonObject&>(
                &KCAButtonBase::onStateChanged));
}

KCAButtonBase::~KCAButtonBase() = default;

int KCAButtonBase::buttonType() const {
    return m_buttonType;
}

KCAStateRelatedItem* KCAButtonBase::stateRelatedItem() {
    return &m_stateRelatedItem;
}

void KCAButtonBase::onUpdateData(const QJsonObject& json) {
    updateData(json);
}

void KCAButtonBase::onStateChanged(const KCAStateInfo& state, const KCAStateRelatedItemInfo& item,
                                   const QJsonObject& extra) {
    handleStateChanged(state, item, extra);
}

// Without extra data the handler gets an empty object, so derived buttons implement one form only.
void KCAButtonBase::onStateChanged(const KCAStateInfo& state, const KCAStateRelatedItemInfo& item) {
    handleStateChanged(state, item, QJsonObject());
}

} // namespace zizuredarazar
