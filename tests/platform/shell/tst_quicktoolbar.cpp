#include "common/testmain.h"
#include "platform/hostplatform.h"

#include <krbquicktoolbar.h>
#include <krbvarientlengthtoolbutton.h>

#include <QLayout>
#include <QToolButton>

namespace {

// A variable-length button that journals the toolbar's requests and gives or
// takes room as far as its own limits allow.
class LengthButton : public KRbVarientLengthToolButton {
public:
    LengthButton(const QString& name, int natural, int minimum, int shrinkable, QStringList* calls)
        : m_name(name)
        , m_natural(natural)
        , m_current(natural)
        , m_floor(qMax(minimum, natural - shrinkable))
        , m_minimum(minimum)
        , m_calls(calls) {}

    QSize sizeHint() const override { return QSize(m_current, 24); }
    QSize minimumSizeHint() const override { return QSize(m_minimum, 24); }

    bool _tryShrinkingLength(int delta, bool* outFlag) override {
        *m_calls << QStringLiteral("%1 shrink %2").arg(m_name).arg(delta);
        return resizeBy(-qMin(delta, m_current - m_floor), outFlag);
    }
    bool _tryExpandingLength(int delta, bool* outFlag) override {
        *m_calls << QStringLiteral("%1 expand %2").arg(m_name).arg(delta);
        return resizeBy(qMin(delta, m_natural - m_current), outFlag);
    }

    void setNatural(int natural) {
        m_natural = m_current = natural;
        updateGeometry();
    }

private:
    bool resizeBy(int by, bool* outFlag) {
        *outFlag = by != 0;
        if (by == 0)
            return false;
        m_current += by;
        updateGeometry();
        return true;
    }

    QString m_name;
    int m_natural;
    int m_current;
    int m_floor;
    int m_minimum;
    QStringList* m_calls;
};

// A plain button of 40 pixels, then two variable-length buttons of 80 (at
// least 24) that can give up the given pixels; spacing 2 at scale 1: the row
// wants 204 pixels and needs at least 92.
struct ToolbarFixture {
    ToolbarFixture(int shrinkableA, int shrinkableB) {
        host.resize(400, 40);
        toolbar = new KRbQuickToolbar(&host);
        auto* plain = new QToolButton;
        plain->setFixedSize(40, 24);
        a = new LengthButton(QStringLiteral("A"), 80, 24, shrinkableA, &calls);
        b = new LengthButton(QStringLiteral("B"), 80, 24, shrinkableB, &calls);
        toolbar->addButton(plain);
        toolbar->addButton(a);
        toolbar->addButton(b);
        QObject::connect(toolbar, &KRbQuickToolbar::spaceLevelChanged, toolbar, [this](int level) {
            levels << level;
            levelsQueried << toolbar->spaceLevel();
        });
    }

    QWidget host;
    KRbQuickToolbar* toolbar = nullptr;
    LengthButton* a = nullptr;
    LengthButton* b = nullptr;
    QStringList calls;
    QList<int> levels;
    QList<int> levelsQueried;
};

// A button that answers the host's size requests by name, as the module's
// file-state button does: icon only (24) at its minimum, 120 at its preferred size.
class SizeRequestButton : public KRbVarientLengthToolButton {
    Q_OBJECT
public:
    explicit SizeRequestButton(QStringList* calls)
        : m_calls(calls) {
        setMaximumWidth(120);
    }
    QSize sizeHint() const override { return QSize(120, 24); }
    QSize minimumSizeHint() const override { return QSize(24, 24); }

private slots:
    void onRequestAdjustToMinimumSizeHint() {
        *m_calls << QStringLiteral("minimum");
        setMaximumWidth(24);
    }
    void onRequestAdjustToSizeHint() {
        *m_calls << QStringLiteral("preferred");
        setMaximumWidth(120);
    }

private:
    QStringList* m_calls;
};

} // namespace

class TestQuickToolbar : public QObject {
    Q_OBJECT

private slots:
    void init() {
        hostplatform::setProfile(QJsonObject());
        hostplatform::setValue(QStringLiteral("dpiScale"), 1.0);
    }

    void spaceLevelFor_data();
    void spaceLevelFor();
    void contentWidthsMatchLayout();
    void narrowRoomKeepsEveryMinimum_data();
    void narrowRoomKeepsEveryMinimum();
    void negotiation_data();
    void negotiation();
    void contentRefreshedLaysOutAgain();
    void sizeRequestsFollowTheRoom();
};

void TestQuickToolbar::spaceLevelFor_data() {
    QTest::addColumn<int>("preferred");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("available");
    QTest::addColumn<int>("level");

    QTest::newRow("roomy") << 200 << 90 << 300 << 0;
    QTest::newRow("exact fit is roomy") << 200 << 90 << 200 << 0;
    QTest::newRow("tight") << 200 << 90 << 199 << 1;
    QTest::newRow("minimum exactly fits") << 200 << 90 << 90 << 1;
    QTest::newRow("crowded") << 200 << 90 << 89 << 2;
    QTest::newRow("nothing fits") << 200 << 90 << 0 << 2;
}

void TestQuickToolbar::spaceLevelFor() {
    QFETCH(int, preferred);
    QFETCH(int, minimum);
    QFETCH(int, available);
    QFETCH(int, level);
    QCOMPARE(KRbQuickToolbar::spaceLevelFor(preferred, minimum, available), level);
}

void TestQuickToolbar::contentWidthsMatchLayout() {
    ToolbarFixture f(0, 0);
    f.toolbar->setGeometry(0, 0, 300, 30);
    f.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.host));

    QCOMPARE(f.toolbar->preferredContentWidth(), 204);
    QCOMPARE(f.toolbar->preferredContentWidth(), f.toolbar->layout()->sizeHint().width());
    QCOMPARE(f.toolbar->minimumContentWidth(), 92);
    // Room for the first button at its minimum; the rest can move out of the way.
    QCOMPARE(f.toolbar->minimumSizeHint().width(), 40);
}

void TestQuickToolbar::narrowRoomKeepsEveryMinimum_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("inView"); // buttons shown whole, from the leading edge

    QTest::newRow("all three at their minimum") << Qt::LeftToRight << 92 << 3;
    QTest::newRow("the last moves out") << Qt::LeftToRight << 70 << 2;
    QTest::newRow("only the first fits") << Qt::LeftToRight << 50 << 1;
    QTest::newRow("right to left, the last moves out") << Qt::RightToLeft << 70 << 2;
}

// Narrower than the buttons' minimum widths together: each keeps its minimum,
// and those that do not fit whole are out of view past the trailing edge,
// never squeezed to a sliver of their icon.
void TestQuickToolbar::narrowRoomKeepsEveryMinimum() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, width);
    QFETCH(int, inView);

    ToolbarFixture f(0, 0);
    f.host.setLayoutDirection(direction);
    f.toolbar->setGeometry(0, 0, width, 30);
    f.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.host));
    f.toolbar->layout()->activate();

    const QList<QWidget*> buttons{f.toolbar->layout()->itemAt(0)->widget(), f.a, f.b};
    int shown = 0;
    for (int i = 0; i < buttons.size(); ++i) {
        QWidget* b = buttons[i];
        QVERIFY2(b->width() >= b->minimumSizeHint().width(),
                 qPrintable(QStringLiteral("button %1 is %2 wide").arg(i).arg(b->width())));
        const QRect g = b->geometry();
        if (f.toolbar->rect().contains(g)) {
            QCOMPARE(i, shown); // in order from the leading edge, no gap
            ++shown;
        } else {
            QVERIFY2(!f.toolbar->rect().intersects(g),
                     qPrintable(QStringLiteral("button %1 half in view at %2").arg(i).arg(g.x())));
        }
    }
    QCOMPARE(shown, inView);
    const QWidget* first = buttons.first();
    if (direction == Qt::LeftToRight)
        QCOMPARE(first->x(), 0);
    else
        QCOMPARE(first->geometry().right(), width - 1);
}

void TestQuickToolbar::negotiation_data() {
    QTest::addColumn<int>("shrinkableA");
    QTest::addColumn<int>("shrinkableB");
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<QStringList>("expectedCalls");
    QTest::addColumn<QList<int>>("expectedLevels");

    QTest::newRow("roomy: spare room offered in order")
        << 100 << 100 << QList<QSize>{{300, 30}}
        << QStringList{QStringLiteral("A expand 96"), QStringLiteral("B expand 96")}
        << QList<int>{};
    QTest::newRow("the last button gives way first")
        << 100 << 100 << QList<QSize>{{180, 30}} << QStringList{QStringLiteral("B shrink 24")}
        << QList<int>{};
    QTest::newRow("the next one is asked for what is still missing")
        << 100 << 10 << QList<QSize>{{180, 30}}
        << QStringList{QStringLiteral("B shrink 24"), QStringLiteral("A shrink 14")}
        << QList<int>{};
    QTest::newRow("tight when no button can give way")
        << 0 << 0 << QList<QSize>{{180, 30}}
        << QStringList{QStringLiteral("B shrink 24"), QStringLiteral("A shrink 24")}
        << QList<int>{1};
    QTest::newRow("crowded below the minimum widths")
        << 0 << 0 << QList<QSize>{{80, 30}}
        << QStringList{QStringLiteral("B shrink 124"), QStringLiteral("A shrink 124")}
        << QList<int>{2};
    QTest::newRow("widening gives the room back")
        << 100 << 100 << QList<QSize>{{150, 30}, {300, 30}}
        << QStringList{QStringLiteral("B shrink 54"), QStringLiteral("A expand 150"),
                       QStringLiteral("B expand 150")}
        << QList<int>{};
    QTest::newRow("levels follow the width")
        << 0 << 0 << QList<QSize>{{150, 30}, {80, 30}, {300, 30}}
        << QStringList{QStringLiteral("B shrink 54"),  QStringLiteral("A shrink 54"),
                       QStringLiteral("B shrink 124"), QStringLiteral("A shrink 124"),
                       QStringLiteral("A expand 96"),  QStringLiteral("B expand 96")}
        << QList<int>{1, 2, 0};
    QTest::newRow("a height change negotiates nothing")
        << 0 << 0 << QList<QSize>{{150, 30}, {150, 36}}
        << QStringList{QStringLiteral("B shrink 54"), QStringLiteral("A shrink 54")}
        << QList<int>{1};
}

void TestQuickToolbar::negotiation() {
    QFETCH(int, shrinkableA);
    QFETCH(int, shrinkableB);
    QFETCH(QList<QSize>, sizes);
    QFETCH(QStringList, expectedCalls);
    QFETCH(QList<int>, expectedLevels);

    ToolbarFixture f(shrinkableA, shrinkableB);
    f.toolbar->setGeometry(QRect(QPoint(0, 0), sizes.takeFirst()));
    f.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.host));
    for (const QSize& size : sizes)
        f.toolbar->setGeometry(QRect(QPoint(0, 0), size));

    QCOMPARE(f.calls, expectedCalls);
    QCOMPARE(f.levels, expectedLevels);
    QCOMPARE(f.levelsQueried, expectedLevels);
    QCOMPARE(f.toolbar->spaceLevel(), expectedLevels.isEmpty() ? 0 : expectedLevels.last());
}

void TestQuickToolbar::contentRefreshedLaysOutAgain() {
    ToolbarFixture f(100, 100);
    f.toolbar->setGeometry(0, 0, 250, 30);
    f.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.host));
    QTRY_COMPARE(f.b->width(), 80);
    f.calls.clear();

    // B's content grows without the toolbar's width changing: nothing happens
    // until the toolbar is told its content changed.
    f.b->setNatural(150);
    QCOMPARE(f.calls, QStringList());
    emit f.toolbar->contentRefreshed();

    QCOMPARE(f.calls, QStringList{QStringLiteral("B shrink 24")});
    // Laid out at once, without waiting for the event loop: B has the room left.
    QCOMPARE(f.b->width(), 250 - 40 - 2 - 80 - 2);
    QCOMPARE(f.toolbar->spaceLevel(), 0);
}

void TestQuickToolbar::sizeRequestsFollowTheRoom() {
    QWidget host;
    host.resize(400, 40);
    auto* toolbar = new KRbQuickToolbar(&host);
    auto* plain = new QToolButton;
    plain->setFixedSize(40, 24);
    QStringList calls;
    auto* button = new SizeRequestButton(&calls);
    toolbar->addButton(plain);
    toolbar->addButton(button);
    toolbar->setGeometry(0, 0, 300, 30);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    calls.clear();

    // 40 + 2 + 120 does not fit in 100: tight, the button is asked for its minimum.
    toolbar->setGeometry(0, 0, 100, 30);
    QCOMPARE(calls, QStringList{QStringLiteral("minimum")});
    QCOMPARE(button->maximumWidth(), 24);
    QCOMPARE(toolbar->spaceLevel(), 0);

    // Room again, but not for the whole 120: the button stays small, so it does
    // not take its text back and crowd the row at once.
    calls.clear();
    toolbar->setGeometry(0, 0, 150, 30);
    QCOMPARE(calls, QStringList());
    QCOMPARE(button->maximumWidth(), 24);

    // The whole preferred width fits: the button is asked for it.
    toolbar->setGeometry(0, 0, 170, 30);
    QCOMPARE(calls, QStringList{QStringLiteral("preferred")});
    QCOMPARE(button->maximumWidth(), 120);
    QCOMPARE(toolbar->spaceLevel(), 0);
}

VDR_TEST_MAIN(TestQuickToolbar)
#include "tst_quicktoolbar.moc"
