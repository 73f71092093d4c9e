/*
 * Tests TTabStrip, a tab bar widget. It covers how the selection follows adding, removing and
 * clicking; scrolling with arrow buttons once the tabs no longer fit; and caption clipping and
 * font-driven sizes. The fixture sizes a strip at a fixed width and at its own hinted height. The
 * helpers find the arrows among the strip's child QToolButtons by their arrowType.
 */
#include "talkpane/tabstrip.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace talkpane;

namespace {

// A strip of the chat window's width, shown, with tabs "tab 0", "tab 1", ...
class TabStripTest : public testing::Test
{
protected:
    explicit TabStripTest(int width = 291) { strip.resize(width, strip.sizeHint().height()); }

    void add(int tabs)
    {
        for (int i = 0; i < tabs; ++i)
            strip.addTab(QStringLiteral("tab %1").arg(strip.count()));
    }
    bool arrowsShown() const
    {
        const auto arrows = strip.findChildren<QToolButton *>();
        // Visibility is checked relative to the strip, so the answer does not depend on whether
        // the strip itself is shown. Only the first button found is checked.
        return !arrows.isEmpty() && arrows.first()->isVisibleTo(&strip);
    }
    QToolButton *arrow(Qt::ArrowType type) const
    {
        for (QToolButton *b : strip.findChildren<QToolButton *>()) {
            if (b->arrowType() == type)
                return b;
        }
        return nullptr;
    }

    TTabStrip strip;
};

TEST_F(TabStripTest, FirstTabTakesTheSelectionLaterOnesDoNot)
{
    QSignalSpy changed(&strip, &TTabStrip::currentChanged);
    EXPECT_EQ(strip.currentIndex(), -1);
    add(3);
    EXPECT_EQ(strip.currentIndex(), 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(strip.tabText(2), "tab 2");
    // An index past the last tab gives an empty caption.
    EXPECT_EQ(strip.tabText(3), "");
}

TEST_F(TabStripTest, RemovingMovesTheSelectionAsATabBarDoes)
{
    const struct
    {
        // signalled is true only when the current index changes, even if the same tab stays
        // selected.
        int tabs, current, removed, after;
        bool signalled;
    } cases[] = {
        {5, 2, 2, 2, true},  // the right neighbour takes it
        {5, 4, 4, 3, true},  // the last one passes it left
        {5, 2, 0, 1, true},  // same tab, one place to the left
        {5, 2, 3, 2, false}, // untouched
        {1, 0, 0, -1, true}, // nothing left
        {3, 1, 7, 1, false}, // no such tab
    };
    for (const auto &c : cases) {
        TTabStrip s;
        for (int i = 0; i < c.tabs; ++i)
            s.addTab(QString::number(i));
        // The selection is set before the spy is made, so only the removal's own signal is
        // counted.
        s.setCurrentIndex(c.current);
        QSignalSpy changed(&s, &TTabStrip::currentChanged);
        s.removeTab(c.removed);
        EXPECT_EQ(s.currentIndex(), c.after) << c.tabs << " " << c.current << " " << c.removed;
        EXPECT_EQ(changed.count(), c.signalled ? 1 : 0) << c.removed;
    }
}

TEST_F(TabStripTest, ClickSelectsTheTabUnderThePointer)
{
    add(3);
    strip.show();
    QSignalSpy changed(&strip, &TTabStrip::currentChanged);
    const QRect second = strip.tabRect(1);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(strip.tabAt(second.center()), 1);
    QTest::mouseClick(&strip, Qt::LeftButton, {}, second.center());
    EXPECT_EQ(strip.currentIndex(), 1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().toInt(), 1);
    // A right-click on a tab and a left-click past the last tab must both leave the selection
    // alone.
    QTest::mouseClick(&strip, Qt::RightButton, {}, strip.tabRect(2).center());
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(strip.width() - 1, 5)); // no tab
    EXPECT_EQ(strip.currentIndex(), 1);
}

TEST_F(TabStripTest, TabsThatDoNotFitScrollWithTheArrowsAndTheSelection)
{
    add(3);
    strip.show();
    EXPECT_FALSE(arrowsShown());
    add(40);
    EXPECT_TRUE(arrowsShown());
    EXPECT_EQ(strip.firstVisible(), 0);
    EXPECT_FALSE(arrow(Qt::LeftArrow)->isEnabled());
    // A tab scrolled out of view has an empty rectangle.
    EXPECT_TRUE(strip.tabRect(42).isEmpty());

    arrow(Qt::RightArrow)->click();
    EXPECT_EQ(strip.firstVisible(), 1);
    EXPECT_TRUE(strip.tabRect(0).isEmpty());
    EXPECT_TRUE(arrow(Qt::LeftArrow)->isEnabled());

    // Selecting a hidden tab scrolls it into view. Its right edge stays left of the arrows, and at
    // the end of the list the right arrow turns off.
    strip.setCurrentIndex(42);
    const QRect last = strip.tabRect(42);
    ASSERT_FALSE(last.isEmpty());
    EXPECT_LE(last.right(), arrow(Qt::LeftArrow)->geometry().left());
    EXPECT_FALSE(arrow(Qt::RightArrow)->isEnabled());
    EXPECT_EQ(strip.tabAt(last.center()), 42);

    strip.setCurrentIndex(0);
    EXPECT_EQ(strip.firstVisible(), 0);
    // Selecting the first tab scrolls back to the start, which puts the first tab at the strip's
    // left margin.
    EXPECT_EQ(strip.tabRect(0).left(), 2);
}

TEST_F(TabStripTest, ACaptionWiderThanTheStripIsCutToIt)
{
    strip.addTab(QString(500, u'W'));
    strip.addTab("next");
    strip.show();
    const QRect wide = strip.tabRect(0);
    EXPECT_GT(wide.width(), 0);
    // The caption is cut to the strip's width but keeps a non-zero width.
    EXPECT_LE(wide.right(), strip.width());
}

TEST_F(TabStripTest, ABiggerFontWidensTheTabs)
{
    add(2);
    const int before = strip.tabRect(1).left();
    QFont big = strip.font();
    big.setPointSize(big.pointSize() * 2);
    strip.setFont(big);
    // Tab sizes follow the font, so a larger font moves the second tab to the right.
    EXPECT_GT(strip.tabRect(1).left(), before);
}

} // namespace
