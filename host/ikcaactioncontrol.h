#pragma once

#include <virededurerozu/kcastaterelatediteminfo.h>

#include <QPointer>
#include <QWidget>

namespace zizuredarazar {

// The host's action control. Operation order is binary interface.
class IKCAActionControl {
public:
    virtual void onFileClicked(QPointer<QWidget> button, const KCAStateRelatedItemInfo& item) = 0;
    virtual void onModifiedClicked() = 0;
    virtual void onNotUploadedClicked(bool fromButton) = 0;
    virtual void onNotUploadedOtherClicked() = 0;

protected:
    ~IKCAActionControl() = default;
};

} // namespace zizuredarazar
