#include "common/testmain.h"
#include "platform/hostplatform.h"

#include <klitetoastwidget.h>
#include <kmainwindow.h>

#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {

// A main window with a child area, both possible anchors of a toast.
struct ToastFixture {
    ToastFixture() {
        window.setGeometry(100, 80, 600, 400);
        area = new QWidget(&window);
        area->setGeometry(50, 60, 200, 100);
        window.show();
    }

    KLiteToastWidget* makeToast(int showUp = 0, int stay = 0) {
        auto* toast = new KLiteToastWidget(&window, Qt::Tool, nullptr);
        toast->setAttribute(Qt::WA_DeleteOnClose);
        toast->setShowUpDuration(showUp);
        toast->setShowStayDuration(stay);
        toast->setText(QStringLiteral("Unable to connect"));
        return toast;
    }

    KMainWindow window;
    QWidget* area = nullptr;
};

QLabel* iconLabel(const KLiteToastWidget* toast) {
    return toast->findChild<QLabel*>(QStringLiteral("toastIcon"));
}

bool anyTimerActive(const QObject* o) {
    for (const QTimer* t : o->findChildren<QTimer*>()) {
        if (t->isActive())
            return true;
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(KLiteToastWidget::MessageType)
Q_DECLARE_METATYPE(KLiteToastWidget::IconType)

class TestToastWidget : public QObject {
    Q_OBJECT

private slots:
    void init() {
        hostplatform::setProfile(QJsonObject());
        hostplatform::setValue(QStringLiteral("dpiScale"), 1.0);
    }

    void content_data();
    void content();
    void accentColourPerMessageType();
    void closesItselfAfterStaying_data();
    void closesItselfAfterStaying();
    void staysWithoutStayDuration();
    void closeButton();
    void placement_data();
    void placement();
    void followsAnchor_data();
    void followsAnchor();
    void newTextKeepsPlacement();
    void containerWindow();
};

void TestToastWidget::content_data() {
    QTest::addColumn<KLiteToastWidget::MessageType>("messageType");
    QTest::addColumn<KLiteToastWidget::IconType>("iconType");
    QTest::addColumn<bool>("iconShown");

    QTest::newRow("information, no icon")
        << KLiteToastWidget::Information << KLiteToastWidget::NoIcon << false;
    QTest::newRow("success, info icon")
        << KLiteToastWidget::Success << KLiteToastWidget::InfoIcon << true;
    QTest::newRow("warning, warning icon")
        << KLiteToastWidget::Warning << KLiteToastWidget::WarningIcon << true;
    QTest::newRow("error, warning icon")
        << KLiteToastWidget::Error << KLiteToastWidget::WarningIcon << true;
    QTest::newRow("error, error icon")
        << KLiteToastWidget::Error << KLiteToastWidget::ErrorIcon << true;
}

void TestToastWidget::content() {
    QFETCH(KLiteToastWidget::MessageType, messageType);
    QFETCH(KLiteToastWidget::IconType, iconType);
    QFETCH(bool, iconShown);

    ToastFixture f;
    KLiteToastWidget* toast = f.makeToast();
    toast->setMessageType(messageType);
    toast->setIconType(iconType);
    toast->setText(QStringLiteral("Unable to connect to the server"));
    toast->show(&f.window, Qt::AlignHCenter | Qt::AlignTop);

    QCOMPARE(toast->messageType(), messageType);
    QCOMPARE(toast->iconType(), iconType);
    QCOMPARE(toast->text(), QStringLiteral("Unable to connect to the server"));
    QCOMPARE(toast->findChild<QLabel*>(QStringLiteral("toastText"))->text(), toast->text());
    QCOMPARE(iconLabel(toast)->isVisible(), iconShown);
    QCOMPARE(!iconLabel(toast)->pixmap(Qt::ReturnByValue).isNull(), iconShown);
    QVERIFY(toast->windowFlags() & Qt::FramelessWindowHint);

    const QImage image = toast->grab().toImage();
    QCOMPARE(image.pixelColor(image.width() / 2, 0), toast->accentColor());
}

void TestToastWidget::accentColourPerMessageType() {
    KLiteToastWidget toast(nullptr, {}, nullptr);
    QSet<QRgb> colours;
    for (auto type : {KLiteToastWidget::Information, KLiteToastWidget::Success,
                      KLiteToastWidget::Warning, KLiteToastWidget::Error}) {
        toast.setMessageType(type);
        colours.insert(toast.accentColor().rgb());
    }
    QCOMPARE(colours.size(), 4);
}

void TestToastWidget::closesItselfAfterStaying_data() {
    QTest::addColumn<int>("showUp");
    QTest::addColumn<double>("opacityAtShow");

    QTest::newRow("shown at once") << 0 << 1.0;
    QTest::newRow("fading in") << 60 << 0.0;
}

void TestToastWidget::closesItselfAfterStaying() {
    QFETCH(int, showUp);
    QFETCH(double, opacityAtShow);

    ToastFixture f;
    QPointer<KLiteToastWidget> toast = f.makeToast(showUp, 60);
    toast->show(&f.window, Qt::AlignHCenter | Qt::AlignTop);
    QVERIFY(toast->isVisible());
    QCOMPARE(toast->windowOpacity(), opacityAtShow);
    QCOMPARE(toast->showUpDuration(), showUp);
    QCOMPARE(toast->showStayDuration(), 60);

    if (showUp > 0)
        QTRY_COMPARE(toast->windowOpacity(), 1.0);
    QTRY_VERIFY(toast.isNull());
}

void TestToastWidget::staysWithoutStayDuration() {
    ToastFixture f;
    QPointer<KLiteToastWidget> toast = f.makeToast(0, 0);
    toast->show(&f.window, Qt::AlignHCenter | Qt::AlignTop);
    QVERIFY(toast->isVisible());
    QVERIFY(!anyTimerActive(toast));
    toast->close();
    QTRY_VERIFY(toast.isNull());
}

void TestToastWidget::closeButton() {
    ToastFixture f;
    QPointer<KLiteToastWidget> toast = f.makeToast();
    QVERIFY(toast->closeButton());
    toast->show(&f.window, Qt::AlignHCenter | Qt::AlignTop);
    QVERIFY(!toast->closeButton()->isVisible());

    toast->setDefaultCloseBtnVisible(true);
    QVERIFY(toast->closeButton()->isVisible());
    QTest::mouseClick(toast->closeButton(), Qt::LeftButton);
    QTRY_VERIFY(toast.isNull());
}

void TestToastWidget::placement_data() {
    QTest::addColumn<bool>("onArea");
    QTest::addColumn<Qt::Alignment>("alignment");

    QTest::newRow("top centre of the window")
        << false << Qt::Alignment(Qt::AlignHCenter | Qt::AlignTop);
    QTest::newRow("bottom right of the window")
        << false << Qt::Alignment(Qt::AlignRight | Qt::AlignBottom);
    QTest::newRow("centre of a child area") << true << Qt::Alignment(Qt::AlignCenter);
}

void TestToastWidget::placement() {
    QFETCH(bool, onArea);
    QFETCH(Qt::Alignment, alignment);

    ToastFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    KLiteToastWidget* toast = f.makeToast();
    QWidget* anchor = onArea ? f.area : &f.window;
    // Without an anchor the toast is placed on its parent, the window.
    toast->show(onArea ? f.area : nullptr, alignment);

    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    const QRect expected =
        QStyle::alignedRect(Qt::LeftToRight, alignment, toast->size(), anchorRect);
    QCOMPARE(toast->pos(), expected.topLeft());
}

void TestToastWidget::followsAnchor_data() {
    QTest::addColumn<bool>("flow");

    QTest::newRow("flows with the anchor") << true;
    QTest::newRow("stays put") << false;
}

void TestToastWidget::followsAnchor() {
    QFETCH(bool, flow);

    ToastFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    KLiteToastWidget* toast = f.makeToast();
    toast->setFlowAnchorWidget(flow);
    toast->show(f.area, Qt::AlignHCenter | Qt::AlignTop);
    const QPoint before = toast->pos();

    f.area->resize(f.area->width() + 100, f.area->height());
    const QPoint centred(
        f.area->mapToGlobal(QPoint(f.area->width() / 2, 0)).x() - toast->width() / 2, before.y());
    if (flow)
        QTRY_COMPARE(toast->pos(), centred);
    else
        QCOMPARE(toast->pos(), before);
}

void TestToastWidget::newTextKeepsPlacement() {
    ToastFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    KLiteToastWidget* toast = f.makeToast();
    toast->show(&f.window, Qt::AlignHCenter | Qt::AlignTop);
    const int before = toast->width();

    toast->setText(QStringLiteral("Unable to connect to the server, please check the network"));
    QVERIFY(toast->width() > before);
    const QRect windowRect(f.window.mapToGlobal(QPoint(0, 0)), f.window.size());
    QCOMPARE(toast->pos(), QStyle::alignedRect(Qt::LeftToRight, Qt::AlignHCenter | Qt::AlignTop,
                                               toast->size(), windowRect)
                               .topLeft());
}

void TestToastWidget::containerWindow() {
    KLiteWidgetContainerWindow window(nullptr, Qt::Tool);
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(window.windowFlags() & Qt::Tool);
    QVERIFY(window.closeButton()->isHidden());

    QPointer<QWidget> first = new QLabel(QStringLiteral("first"));
    window.setContentWidget(first);
    QCOMPARE(window.contentWidget(), first.data());
    QCOMPARE(first->parentWidget(), &window);
    auto* second = new QLabel(QStringLiteral("second"));
    window.setContentWidget(second);
    QVERIFY(first.isNull());
    QCOMPARE(window.contentWidget(), second);
}

VDR_TEST_MAIN(TestToastWidget)
#include "tst_toastwidget.moc"
