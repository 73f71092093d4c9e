/*
 * Checks the tabbed page holder: each added page sits at its tab's index, only the current tab's
 * page is visible, closing a tab deletes its page and moves the selection, and an out-of-range
 * close is ignored.
 */
#include "talkpane/chatpages.h"
#include "talkpane/tabstrip.h"

#include <QPointer>

#include <gtest/gtest.h>

using namespace talkpane;

namespace {

TEST(ChatPages, ThePageShownIsTheSelectedTabsAndAClosedTabFreesItsPage)
{
    TChatPages pages;
    // QPointer turns null once its page is deleted, which is how closeTab is checked.
    QList<QPointer<QWidget>> made;
    for (int i = 0; i < 3; ++i) {
        made.append(pages.addPage(QStringLiteral("room %1").arg(i)));
        EXPECT_EQ(pages.widget(i), made.last());
    }
    // isVisible reflects the current page only once the top-level widget is shown.
    pages.show();
    const auto shown = [&pages] {
        for (int i = 0; i < pages.count(); ++i) {
            if (pages.widget(i)->isVisible())
                return i;
        }
        return -1;
    };
    EXPECT_EQ(pages.currentIndex(), 0);
    EXPECT_EQ(shown(), 0);
    pages.setCurrentIndex(1);
    EXPECT_EQ(shown(), 1);
    // Pages sit one container below the holder, not directly in it.
    EXPECT_EQ(pages.widget(1)->parentWidget()->parentWidget(), &pages);

    pages.closeTab(1);
    EXPECT_TRUE(made[1].isNull());
    EXPECT_EQ(pages.count(), 2);
    EXPECT_EQ(pages.tabText(1), "room 2");
    EXPECT_EQ(pages.currentIndex(), 1); // the right neighbour
    EXPECT_EQ(pages.widget(1), made[2]);
    EXPECT_EQ(shown(), 1);

    // Index 5 is past the two tabs; nothing changes.
    pages.closeTab(5);
    EXPECT_EQ(pages.count(), 2);
    pages.closeTab(1);
    pages.closeTab(0);
    EXPECT_EQ(pages.count(), 0);
    EXPECT_EQ(pages.currentIndex(), -1);
    EXPECT_EQ(pages.tabBar()->count(), 0);
}

} // namespace
