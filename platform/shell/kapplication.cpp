/*
 * Adds the widget side to the core application: a style, a skin, a user record and a button
 * service. The constructor sets up the first three, while the button service comes into being when
 * it is first asked for and the profile allows it. The profile is consulted again at each such
 * call, so the answer can change while the program runs.
 */
#include "kapplication.h"

#include "kappskin.h"
#include "khoststyle.h"
#include "kmainwindow.h"
#include "kvexuserinfo.h"
#include "platform/hostplatform_p.h"
#include "recordingbuttonservice_p.h"

#include <QWidget>

namespace {

RecordingButtonService* theButtonService() {
    static RecordingButtonService service;
    return &service;
}

} // namespace

KApplication::KApplication(int& argc, char** argv)
    : KCoreApplication(argc, argv)
    , m_skin(new KAppSkin(this))
    , m_userInfo(new KVEXUserInfo) {
    // The host's controls on the look the platform (or -style) chose.
    setStyle(new KHostStyle(style()->objectName()));
}

KApplication::~KApplication() {
    // The skin has the application as its parent and goes with it; the user record is created
    // without a parent and has to be deleted here.
    delete m_userInfo;
}

KApplication* KApplication::hostInstance() {
    return qobject_cast<KApplication*>(QCoreApplication::instance());
}

KAppSkin* KApplication::skin() const {
    return m_skin;
}

KMainWindow* KApplication::findMainWindow(QWidget* w) const {
    KMainWindow* found = nullptr;
    // The search starts at the widget itself, so a main window finds itself, and ends at the
    // nearest one up the parent chain. A null widget gives null.
    for (QWidget* widget = w; widget && !found; widget = widget->parentWidget())
        found = qobject_cast<KMainWindow*>(widget);
    hostplatform::reachedInside(QStringLiteral("KApplication::findMainWindow"));
    return found;
}

IKButtonService* KApplication::buttonService() const {
    return hostplatform::profileBool(QStringLiteral("application.buttonService"), true)
               ? theButtonService()
               : nullptr;
}

bool KApplication::keepsLayoutInNormalWindow() const {
    return hostplatform::profileBool(QStringLiteral("application.keepsLayoutInNormalWindow"),
                                     false);
}

KVEXUserInfo* KApplication::currentUserInfo() const {
    return m_userInfo;
}
