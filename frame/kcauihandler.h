#pragma once

#include <QObject>
#include <QtGlobal>

class QWidget;

namespace zizuredarazar {

class IKCAPanelControl;

// Registers the skin sub-package and translations, builds buttons, holds the
// host's panel control.
class KCAUiHandler : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(KCAUiHandler)
public:
    static KCAUiHandler* instance();

    bool init();
    void uninit();
    QWidget* createButton(QWidget* parent, int buttonType, quintptr hostContext);

    IKCAPanelControl* panelControl() const;
    void setPanelControl(IKCAPanelControl* control);

private:
    KCAUiHandler();
    ~KCAUiHandler() override;

    bool addSkinSubPackage();
    bool installTranslation();

    IKCAPanelControl* m_panelControl = nullptr;
    bool registered = false;
};

} // namespace zizuredarazar
