#pragma once

#include <QObject>
#include <QPointer>
#include <QtGlobal>

class KSkin;
class QWidget;

namespace zizuredarazar {

class IKCAPanelControl;

// Registers the skin sub-package and translations, builds buttons, hands the
// host's panel control to KCAHostControls and moves the live buttons to it.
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

    // Each step says why it failed, or nothing once it has worked.
    QString addSkinSubPackage();
    QString installTranslation();

    // What init has done and uninit must undo: the skin the sub-package went
    // into (gone with that skin), and whether the catalogue is installed.
    QPointer<KSkin> skinWithSubPackage;
    bool translationInstalled = false;
};

} // namespace zizuredarazar
