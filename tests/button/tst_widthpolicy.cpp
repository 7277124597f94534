// The button's width and tool-button style on their own, without a widget:
// each row's lengths at a scale, the text's advance, hidden text and a
// running transfer; and when the toolbar's asks to shrink and expand are
// taken.

#include "common/testmain.h"

#include "button/kcawidthpolicy.h"

#include <QtTest>

using namespace zizuredarazar;

namespace {

// The lengths as the host scales them: truncated after the multiplication.
KCAWidthPolicy::Lengths lengthsAt(double scale) {
    KCAWidthPolicy::Lengths lengths;
    lengths.square = int(24 * scale);
    // Not cut to an int here, unlike the other three. At the scales the rows use it comes out
    // whole (4, 5, 6, 7 and 8 at 1, 1.25, 1.5, 1.75 and 2), so no expected width hangs on how a
    // fraction is rounded.
    lengths.gap = 4 * scale;
    lengths.cap = int(120 * scale);
    lengths.transferWidth = int(64 * scale);
    return lengths;
}

} // namespace

// Each test slot has a partner of the same name ending in _data. Qt Test runs that one first and
// then calls the slot once per row, so the two names have to change together.
class TestWidthPolicy : public QObject {
    Q_OBJECT

private slots:
    void decide_data();
    void decide();
    void iconOnly_data();
    void iconOnly();
    void shrinkAndExpand_data();
    void shrinkAndExpand();
};

// The first six columns are the input, the last three what is expected of it. A row streams its
// values in this order and Qt Test checks their types, so a new column needs a value at the same
// place in every row.
void TestWidthPolicy::decide_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("advance");
    QTest::addColumn<bool>("textEmpty");
    QTest::addColumn<bool>("textHidden");
    QTest::addColumn<bool>("transfer");
    QTest::addColumn<bool>("internationalUi");
    QTest::addColumn<QSize>("maximum");
    QTest::addColumn<int>("buttonStyle");
    QTest::addColumn<bool>("measures");

    // Held as int because the column is declared int; Qt Test rejects a streamed value of another
    // type.
    const int text = KCAWidthPolicy::TextBesideIcon;
    const int icon = KCAWidthPolicy::IconOnly;
    // 24 + 4 + advance, at most 120.
    QTest::newRow("short text") << 1.0 << 40 << false << false << false << false << QSize(68, 24)
                                << text << true;
    QTest::newRow("text at the cap")
        << 1.0 << 92 << false << false << false << false << QSize(120, 24) << text << true;
    // 24 + 4 + 500 = 528 is cut to 120, while the row above reaches 120 exactly with 24 + 4 + 92.
    QTest::newRow("long text held at the cap")
        << 1.0 << 500 << false << false << false << false << QSize(120, 24) << text << true;
    // Empty text is a case of its own, not text of advance 0, which would give 24 + 4 + 0 = 28.
    QTest::newRow("no text takes the cap")
        << 1.0 << 0 << true << false << false << false << QSize(120, 24) << text << false;
    QTest::newRow("hidden text is the square")
        << 1.0 << 40 << false << true << false << false << QSize(24, 24) << icon << false;
    // Hidden text wins over the transfer: 24, not 64.
    QTest::newRow("hidden text in a transfer")
        << 1.0 << 40 << false << true << true << false << QSize(24, 24) << icon << false;
    QTest::newRow("transfer holds its width")
        << 1.0 << 40 << false << false << true << false << QSize(64, 24) << text << false;
    // The text would ask for 24 + 4 + 90 = 118, yet the width stays 64 and the advance is not
    // needed.
    QTest::newRow("transfer holds its width above the text's")
        << 1.0 << 90 << false << false << true << false << QSize(64, 24) << text << false;
    // The same advance as above, but with the international flag the transfer no longer fixes the
    // width and the 118 comes through.
    QTest::newRow("international transfer follows the text")
        << 1.0 << 90 << false << false << true << true << QSize(118, 24) << text << true;
    QTest::newRow("international text without a transfer")
        << 1.0 << 40 << false << false << false << true << QSize(68, 24) << text << true;
    // 36 + 6 + 40.
    QTest::newRow("1.5: short text")
        << 1.5 << 40 << false << false << false << false << QSize(82, 36) << text << true;
    QTest::newRow("1.25: short text")
        << 1.25 << 40 << false << false << false << false << QSize(75, 30) << text << true;
    QTest::newRow("1.5: cap") << 1.5 << 500 << false << false << false << false << QSize(180, 36)
                              << text << true;
    // Here the fixed width is the larger one: int(64 * 1.5) = 96 against 36 + 6 + 40 = 82 for the
    // text. It replaces the text's width whether that is wider or narrower.
    QTest::newRow("1.5: transfer")
        << 1.5 << 40 << false << false << true << false << QSize(96, 36) << text << false;
    QTest::newRow("1.5: hidden") << 1.5 << 40 << false << true << false << false << QSize(36, 36)
                                 << icon << false;
    QTest::newRow("2: no text") << 2.0 << 0 << true << false << false << false << QSize(240, 48)
                                << text << false;
}

void TestWidthPolicy::decide() {
    QFETCH(double, scale);
    QFETCH(int, advance);
    QFETCH(bool, textEmpty);
    QFETCH(bool, textHidden);
    QFETCH(bool, transfer);
    QFETCH(bool, internationalUi);
    QFETCH(QSize, maximum);
    QFETCH(int, buttonStyle);
    QFETCH(bool, measures);

    KCAWidthPolicy::Input input;
    input.lengths = lengthsAt(scale);
    input.textHidden = textHidden;
    input.transfer = transfer;
    input.internationalUi = internationalUi;
    input.textEmpty = textEmpty;
    input.textAdvance = advance;
    const KCAWidthPolicy::Decision decision = KCAWidthPolicy::decide(input);
    QCOMPARE(decision.maximum, maximum);
    QCOMPARE(decision.buttonStyle, buttonStyle);
    // Asked about the same input as the decision, so the two functions are held to one view of
    // when the advance matters.
    QCOMPARE(KCAWidthPolicy::measuresText(input), measures);
    if (!measures) {
        // An advance it does not read changes nothing.
        input.textAdvance = advance + 1000;
        // In the hidden row, for example, 1040 in place of 40 must still give 24 x 24.
        QCOMPARE(KCAWidthPolicy::decide(input).maximum, maximum);
    }
}

void TestWidthPolicy::iconOnly_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("size");
    QTest::newRow("1") << 1.0 << QSize(24, 24);
    QTest::newRow("1.25") << 1.25 << QSize(30, 30);
    QTest::newRow("1.75") << 1.75 << QSize(42, 42);
}

void TestWidthPolicy::iconOnly() {
    QFETCH(double, scale);
    QFETCH(QSize, size);
    QCOMPARE(KCAWidthPolicy::iconOnly(lengthsAt(scale)), size);
}

void TestWidthPolicy::shrinkAndExpand_data() {
    QTest::addColumn<bool>("shrunk");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("need");
    QTest::addColumn<bool>("shrinks");
    QTest::addColumn<bool>("hears");
    QTest::addColumn<bool>("expands");

    // At full width the need plays no part: expanding is not heard, so the 0 is never passed on.
    // Shrinking is taken for a delta of 1 or more and refused for 0 and below.
    QTest::newRow("full width, asked for 10") << false << 10 << 0 << true << false << false;
    QTest::newRow("full width, asked for 1") << false << 1 << 0 << true << false << false;
    QTest::newRow("full width, asked for 0") << false << 0 << 0 << false << false << false;
    QTest::newRow("full width, asked for -3") << false << -3 << 0 << false << false << false;
    QTest::newRow("shrunk, asked again") << true << 10 << 5 << false << true << true;
    // The boundary: a delta equal to the need is enough (5 for 5), one less (4 for 5) is heard but
    // not taken.
    QTest::newRow("shrunk, given what it needs") << true << 5 << 5 << false << true << true;
    QTest::newRow("shrunk, given less") << true << 4 << 5 << false << true << false;
    QTest::newRow("shrunk, needs nothing") << true << 50 << 0 << false << true << false;
    // Comparing delta with need alone would let this through, as 50 is more than -7; a need of 0
    // or below has to be refused first.
    QTest::newRow("shrunk, wider than it needs") << true << 50 << -7 << false << true << false;
    QTest::newRow("shrunk, given 0") << true << 0 << 5 << false << false << false;
}

void TestWidthPolicy::shrinkAndExpand() {
    QFETCH(bool, shrunk);
    QFETCH(int, delta);
    QFETCH(int, need);
    QFETCH(bool, shrinks);
    QFETCH(bool, hears);
    QFETCH(bool, expands);
    QCOMPARE(KCAWidthPolicy::takesShrinking(shrunk, delta), shrinks);
    QCOMPARE(KCAWidthPolicy::hearsExpanding(shrunk, delta), hears);
    // takesExpanding is not told whether the button is shrunk, so its answer counts only after
    // hearsExpanding has agreed.
    QCOMPARE(hears && KCAWidthPolicy::takesExpanding(need, delta), expands);
}

VDR_TEST_MAIN(TestWidthPolicy)
#include "tst_widthpolicy.moc"
