/*
 * Checks the life, look and placement of KLiteToastWidget, and how its container window handles
 * content. Most tests build a ToastFixture, which shows a main window with a child area, then set
 * a toast up, show it on one of the two and compare its state, geometry or grabbed pixels. Toasts
 * delete themselves when closed, so tests that wait for this hold them in a QPointer and let the
 * event loop run. The contrast helpers turn grabbed images into ratios, which are checked for
 * several palettes and each message type.
 */
#include "common/testmain.h"
#include "platform/hostplatform.h"

#include <klitetoastwidget.h>
#include <kmainwindow.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QtMath>

namespace {

// A main window with a child area, both possible anchors of a toast.
struct ToastFixture {
    // The area lies off the window's centre: its middle is at (150, 110) while the window's is at
    // (300, 200). A toast placed on the wrong one of the two therefore lands visibly elsewhere.
    ToastFixture() {
        window.setGeometry(100, 80, 600, 400);
        area = new QWidget(&window);
        area->setGeometry(50, 60, 200, 100);
        window.show();
    }

    // With the default durations of 0 the toast appears at once and stays until closed. The window
    // is its parent, so a toast still open at the end of a test goes with the fixture; a closed
    // one deletes itself.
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

// Finds the label by its object name; it returns null if no child has that name.
QLabel* iconLabel(const KLiteToastWidget* toast) {
    return toast->findChild<QLabel*>(QStringLiteral("toastIcon"));
}

// Contrast as the accessibility guidelines measure it (1 to 21).
double contrast(const QColor& a, const QColor& b) {
    // Turns a gamma-coded sRGB channel from 0 to 1 into linear light, as luminance must be summed
    // from linear values. 0 stays 0 and 1 stays 1.
    auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : qPow((c + 0.055) / 1.055, 2.4);
    };
    auto luminance = [&](const QColor& c) {
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    // The lighter colour goes on top, so the order of the arguments doesn't matter. Black and
    // white give (1 + 0.05) / (0 + 0.05) = 21, and two equal colours give 1.
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The contrast of the glyph in the area against the background: what at
// least half of its pixels reach (its body, not a stray bright edge).
double glyphContrast(const QImage& image, const QRect& area, const QColor& background) {
    QVector<double> ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Leaves out the background and pixels barely different from it. They outnumber a thin
            // glyph's pixels easily and would pull the median down to about 1.
            if (contrast(c, background) > 1.15)
                ink << contrast(c, background);
        }
    }
    // Nothing drawn counts as the lowest contrast, so a missing glyph fails the 3:1 check, and the
    // empty list is never indexed.
    if (ink.isEmpty())
        return 1.0;
    std::sort(ink.begin(), ink.end());
    // The upper median: with 10 sorted values this is index 5, and the 5 values from there on
    // reach at least the result.
    return ink.at(ink.size() / 2);
}

// Changes only the roles a named palette needs and keeps the rest from the style's standard
// palette. A name without a branch, such as "light", returns that standard palette unchanged.
QPalette paletteNamed(const QString& name) {
    QPalette p = QApplication::style()->standardPalette();
    // Setting a colour without naming a group applies it to the active, inactive and disabled
    // groups alike, so the result doesn't depend on whether the toast has focus.
    auto set = [&p](QPalette::ColorRole role, const QColor& c) { p.setColor(role, c); };
    if (name == QLatin1String("dark")) {
        set(QPalette::Window, QColor(0x2d, 0x2d, 0x30));
        set(QPalette::WindowText, QColor(0xdc, 0xdc, 0xdc));
        set(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        set(QPalette::Text, QColor(0xdc, 0xdc, 0xdc));
        set(QPalette::Button, QColor(0x3a, 0x3a, 0x3d));
        set(QPalette::ButtonText, QColor(0xdc, 0xdc, 0xdc));
        set(QPalette::Highlight, QColor(0x26, 0x4f, 0x78));
        set(QPalette::Mid, QColor(0x55, 0x55, 0x55));
    } else if (name == QLatin1String("high contrast")) {
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            set(role, Qt::black);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            set(role, Qt::white);
        set(QPalette::Highlight, QColor(0x1a, 0xeb, 0xff));
    } else if (name == QLatin1String("pale text on pale grey")) {
        // Text below 3:1 on every background: the toast picks its own ink.
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            set(role, QColor(0xc0, 0xc0, 0xc0));
        // 0xb0 on 0xc0 gives a contrast of only about 1.2:1, so a close control drawn in the
        // palette's text colour would fail.
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            set(role, QColor(0xb0, 0xb0, 0xb0));
        set(QPalette::Highlight, QColor(0xb8, 0xc8, 0xd8));
    } else if (name == QLatin1String("light, pale accent")) {
        set(QPalette::Highlight, QColor(0xcd, 0xe8, 0xff));
    }
    return p;
}

// Searches the whole tree of children, but sees QTimer objects only, not timers started with
// startTimer().
bool anyTimerActive(const QObject* o) {
    for (const QTimer* t : o->findChildren<QTimer*>()) {
        if (t->isActive())
            return true;
    }
    return false;
}

} // namespace

// QTest columns and QFETCH need these enums as metatypes; without the declarations the data
// functions would not compile.
Q_DECLARE_METATYPE(KLiteToastWidget::MessageType)
Q_DECLARE_METATYPE(KLiteToastWidget::IconType)

class TestToastWidget : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Clears what an earlier test left in the profile; the scale is then fixed at 1 so that
        // the pixel sizes used below, such as the width of 480, hold.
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
    void closeControlAndBorderStandOut_data();
    void closeControlAndBorderStandOut();
    void largeFontWrapsAtTheAllowedWidth();
    void staysInsideItsWindow_data();
    void staysInsideItsWindow();
    void placement_data();
    void placement();
    void followsAnchor_data();
    void followsAnchor();
    void newTextKeepsPlacement();
    void containerWindow();
};

// The icon type is set apart from the message type: an error may carry a warning icon, and only
// NoIcon is expected to hide the label.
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
    // isVisible() is true only once the toast itself is shown, so this has to follow show().
    // Checking the pixmap too catches a visible but empty label, and a hidden one that still holds
    // a picture.
    QCOMPARE(iconLabel(toast)->isVisible(), iconShown);
    QCOMPARE(!iconLabel(toast)->pixmap(Qt::ReturnByValue).isNull(), iconShown);
    QVERIFY(toast->windowFlags() & Qt::FramelessWindowHint);

    const QImage image = toast->grab().toImage();
    // Row 0 is the border. Its middle is sampled to keep clear of the corners.
    QCOMPARE(image.pixelColor(image.width() / 2, 0), toast->accentColor());
}

void TestToastWidget::accentColourPerMessageType() {
    KLiteToastWidget toast(nullptr, {}, nullptr);
    // A set drops duplicates: if two message types shared a colour, its size would be 3 instead of
    // 4.
    QSet<QRgb> colours;
    for (auto type : {KLiteToastWidget::Information, KLiteToastWidget::Success,
                      KLiteToastWidget::Warning, KLiteToastWidget::Error}) {
        toast.setMessageType(type);
        colours.insert(toast.accentColor().rgb());
    }
    QCOMPARE(colours.size(), 4);
}

// A toast without a fade must be opaque right after show(), while one fading in must start fully
// transparent.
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
    // The toast is deleted during the test, and the QPointer turns null then, where a plain
    // pointer would dangle.
    QPointer<KLiteToastWidget> toast = f.makeToast(showUp, 60);
    toast->show(&f.window, Qt::AlignHCenter | Qt::AlignTop);
    QVERIFY(toast->isVisible());
    // Read before the event loop runs again, so a fade has not yet moved on from its first value.
    QCOMPARE(toast->windowOpacity(), opacityAtShow);
    QCOMPARE(toast->showUpDuration(), showUp);
    QCOMPARE(toast->showStayDuration(), 60);

    if (showUp > 0)
        QTRY_COMPARE(toast->windowOpacity(), 1.0);
    // Waiting runs the event loop, which the timed closing and the deletion after it both need.
    QTRY_VERIFY(toast.isNull());
}

// A stay duration of 0 means no limit, not closing at once. Looking for a running timer shows this
// without having to wait for something that should not happen. Closing by hand must still delete
// the toast.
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
    // The button exists from the start and is merely hidden until it is asked for.
    QVERIFY(toast->closeButton());
    toast->show(&f.window, Qt::AlignHCenter | Qt::AlignTop);
    QVERIFY(!toast->closeButton()->isVisible());

    // Called on a toast already on screen, so the change has to show at once and not only at the
    // next show().
    toast->setDefaultCloseBtnVisible(true);
    QVERIFY(toast->closeButton()->isVisible());
    QTest::mouseClick(toast->closeButton(), Qt::LeftButton);
    QTRY_VERIFY(toast.isNull());
}

// The names go to paletteNamed(). They range from the standard palette to one whose text and
// accent are both too pale to be used as they are.
void TestToastWidget::closeControlAndBorderStandOut_data() {
    QTest::addColumn<QString>("palette");
    QTest::newRow("light") << QStringLiteral("light");
    QTest::newRow("light, pale accent") << QStringLiteral("light, pale accent");
    QTest::newRow("dark") << QStringLiteral("dark");
    QTest::newRow("high contrast") << QStringLiteral("high contrast");
    QTest::newRow("pale text on pale grey") << QStringLiteral("pale text on pale grey");
}

// Non-text contrast: the close control and the border must stand out from the
// toast at 3:1 at least, whatever the palette and the message type.
void TestToastWidget::closeControlAndBorderStandOut() {
    QFETCH(QString, palette);

    ToastFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    for (auto type : {KLiteToastWidget::Information, KLiteToastWidget::Success,
                      KLiteToastWidget::Warning, KLiteToastWidget::Error}) {
        KLiteToastWidget* toast = f.makeToast();
        toast->setPalette(paletteNamed(palette));
        toast->setMessageType(type);
        toast->setIconType(KLiteToastWidget::WarningIcon);
        toast->setDefaultCloseBtnVisible(true);
        toast->show(&f.window, Qt::AlignHCenter | Qt::AlignTop);
        // Lets pending layout and paint events run, so that the button's geometry and the grabbed
        // image belong together.
        QApplication::processEvents();

        const QImage image = toast->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        // Inside the panel, in its margin: the toast's own background.
        const QColor background = image.pixelColor(int(4 * ratio), image.height() / 2);
        // Makes sure the sample hit the plain background. Had it hit the border or a glyph, both
        // ratios below would be measured against the wrong colour.
        QCOMPARE(background, toast->palette().color(QPalette::Base));
        const QRect close = toast->closeButton()->geometry();
        // Widget geometry is in logical pixels but the image is in device pixels: at a ratio of 2,
        // a button at x = 100 starts at image column 200.
        const QRect closeDevice(close.topLeft() * ratio, close.size() * ratio);
        const double closeContrast = glyphContrast(image, closeDevice, background);
        QVERIFY2(closeContrast >= 3.0, qPrintable(QStringLiteral("close control %1:1 for type %2")
                                                      .arg(closeContrast)
                                                      .arg(int(type))));
        const QColor border = image.pixelColor(image.width() / 2, 0);
        QVERIFY2(contrast(border, background) >= 3.0,
                 qPrintable(QStringLiteral("border %1 %2:1 for type %3")
                                .arg(border.name())
                                .arg(contrast(border, background))
                                .arg(int(type))));
        // Removes this type's toast before the next is made. If a check above returns early, the
        // fixture's window deletes it instead.
        delete toast;
    }
}

// A long notice at a large font wraps at the width allowed (480), not at the
// narrow width a wrapping label picks for itself.
void TestToastWidget::largeFontWrapsAtTheAllowedWidth() {
    ToastFixture f;
    // Wide enough for the toast's own limit of 480 to decide the wrapping, not the width of the
    // window.
    f.window.resize(1000, 400);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    KLiteToastWidget* toast = f.makeToast();
    QFont large = toast->font();
    large.setPointSize(15);
    toast->setFont(large);
    const QString text =
        QStringLiteral("Unable to connect to the server, please check the network first.");
    toast->setText(text);
    toast->show(&f.window, Qt::AlignHCenter | Qt::AlignTop);
    QApplication::processEvents();

    const QLabel* label = toast->findChild<QLabel*>(QStringLiteral("toastText"));
    const QFontMetrics metrics(label->font());
    QVERIFY(metrics.horizontalAdvance(text) > 480); // it has to wrap
    QCOMPARE(label->width(), 480);
    // Counts the lines independently of the label by laying out the same text in 480 pixels and
    // dividing its height by the line spacing.
    const int lines =
        metrics.boundingRect(QRect(0, 0, 480, 1000), Qt::TextWordWrap, text).height() /
        metrics.lineSpacing();
    QCOMPARE(lines, 2);
    // Two lines plus less than one more: a label that kept the height of a narrower, longer
    // wrapping would fail here.
    QVERIFY2(label->height() < 3 * metrics.lineSpacing(),
             qPrintable(QString::number(label->height())));
}

// A toast has to stay inside the window whether or not it flows with its anchor, so both settings
// are tried.
void TestToastWidget::staysInsideItsWindow_data() {
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("flow");
    QTest::newRow("not flowing") << 9 << false;
    QTest::newRow("not flowing, large font") << 15 << false;
    QTest::newRow("flowing, large font") << 15 << true;
}

// Shown over a wide window that is then narrowed to 300 pixels, the toast
// wraps to the room left and stays inside the window.
void TestToastWidget::staysInsideItsWindow() {
    QFETCH(int, pointSize);
    QFETCH(bool, flow);

    ToastFixture f;
    f.window.resize(900, 400);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    KLiteToastWidget* toast = f.makeToast();
    QFont font = toast->font();
    font.setPointSize(pointSize);
    toast->setFont(font);
    toast->setFlowAnchorWidget(flow);
    toast->setDefaultCloseBtnVisible(true);
    toast->setIconType(KLiteToastWidget::WarningIcon);
    toast->setText(
        QStringLiteral("Unable to connect to the server, please check the network first."));
    toast->show(&f.window, Qt::AlignHCenter | Qt::AlignTop);
    // Worked out anew at each call, because the window is resized halfway through. It is the area
    // inside the window frame, in screen coordinates.
    auto windowRect = [&f] { return QRect(f.window.mapToGlobal(QPoint(0, 0)), f.window.size()); };
    // The toast has to fit before the resize too; otherwise the check after it would not show that
    // the toast adapted.
    QVERIFY(windowRect().contains(toast->frameGeometry()));

    f.window.resize(300, 400);
    // The toast reacts to the window's resize through events, so the condition is tried again
    // until it holds or the time runs out.
    QTRY_VERIFY2(windowRect().contains(toast->frameGeometry()),
                 qPrintable(QStringLiteral("toast %1+%2 in window %3+%4")
                                .arg(toast->x())
                                .arg(toast->width())
                                .arg(windowRect().x())
                                .arg(windowRect().width())));
    // Still the whole text, wrapped in the room left.
    const QLabel* label = toast->findChild<QLabel*>(QStringLiteral("toastText"));
    QVERIFY(label->wordWrap());
    // A label lower than its text needs at this width would cut off the last lines.
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
}

void TestToastWidget::placement_data() {
    QTest::addColumn<bool>("onArea");
    QTest::addColumn<Qt::Alignment>("alignment");

    QTest::newRow("top centre of the window")
        << false << Qt::Alignment(Qt::AlignHCenter | Qt::AlignTop);
    QTest::newRow("bottom right of the window")
        << false << Qt::Alignment(Qt::AlignRight | Qt::AlignBottom);
    // Qt::AlignCenter alone is a plain enumerator, and QTest rejects a value whose type differs
    // from the column's, so the conversion is needed.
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

    // The toast is a top-level window with its position in screen coordinates, so the anchor has
    // to be mapped to the screen as well.
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    // Uses the toast's size after show(). For a toast 200 wide at the top centre of the 600 wide
    // window, the expected left edge is 300 - 100 = 200 pixels from the window's.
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

    // Growing the area from 200 to 300 moves its centre 50 pixels to the right while its top
    // stays, so a toast that follows moves sideways only.
    f.area->resize(f.area->width() + 100, f.area->height());
    const QPoint centred(
        f.area->mapToGlobal(QPoint(f.area->width() / 2, 0)).x() - toast->width() / 2, before.y());
    // Following happens through events and may need a moment, hence the retry.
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

    // The longer text widens the toast while it is shown. To stay centred it must also move left
    // by half the growth, and this is checked without running the event loop, so setText() has to
    // do both itself.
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
    // The window is never shown, so isVisible() would be false for any child; isHidden() tells
    // that the button was hidden explicitly.
    QVERIFY(window.closeButton()->isHidden());

    QPointer<QWidget> first = new QLabel(QStringLiteral("first"));
    window.setContentWidget(first);
    QCOMPARE(window.contentWidget(), first.data());
    // The window becomes the parent of its content and thereby its owner, which is why the labels
    // are created without a parent and not deleted here.
    QCOMPARE(first->parentWidget(), &window);
    auto* second = new QLabel(QStringLiteral("second"));
    window.setContentWidget(second);
    // Replacing the content deletes the old widget at once, not later from the event loop, so
    // callers must not use it after setContentWidget().
    QVERIFY(first.isNull());
    QCOMPARE(window.contentWidget(), second);
}

VDR_TEST_MAIN(TestToastWidget)
#include "tst_toastwidget.moc"
