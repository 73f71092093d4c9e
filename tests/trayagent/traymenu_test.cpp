/*
 * Checks the tray menu built by TIF_CreateTrayMenu. It holds five actions tagged 0 to 3 for the
 * commands and 99 for a separator placed before Quit. At first only the separator shows.
 * ApplyTrayMenuUpdate sets the caption and visibility of each tag by its index in the lists it
 * gets. Triggering a command action reports its command name to the callback.
 */
#include "trayagent/traymenu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>

using namespace trayagent;

namespace {

// The visible items as "tag:caption", in menu order.
QStringList Visible(const QMenu &menu)
{
    QStringList items;
    for (const QAction *action : menu.actions()) {
        // Hidden actions are skipped, so the list shows only what the user sees; the separator's
        // empty caption gives "99:".
        if (action->isVisible())
            items.append(QString::number(action->data().toInt()) + u':' + action->text());
    }
    return items;
}

class TrayMenu : public testing::Test
{
protected:
    QWidget owner;
    QStringList chosen;
    // The callback records each reported command name in trigger order, so a test can check which
    // actions report what.
    QMenu *menu = TIF_CreateTrayMenu(&owner, [this](const QString &c) { chosen.append(c); });
};

TEST_F(TrayMenu, StartsWithOnlyTheSeparatorShowing)
{
    // Five actions: the four commands tagged 0 to 3 and the separator tagged 99, which sits before
    // Quit.
    ASSERT_EQ(menu->actions().size(), 5);
    EXPECT_EQ(Visible(*menu), QStringList{"99:"});
    QStringList tags;
    for (const QAction *action : menu->actions())
        tags.append(QString::number(action->data().toInt()) + u':' + action->text());
    EXPECT_EQ(tags, (QStringList{"0:Open", "1:Disable unattended access", "2:Logout", "99:",
                                 "3:Quit"}));
}

TEST_F(TrayMenu, UpdatesByTag)
{
    const struct
    {
        const char *name;
        QStringList captions;
        QList<int> statuses;
        QStringList visible;
    } cases[] = {
        {"all shown", {"A", "B", "C", "D"}, {1, 1, 1, 1}, {"0:A", "1:B", "2:C", "99:", "3:D"}},
        {"0 and 2 hide", {"A", "B", "C", "D"}, {1, 0, 2, 1}, {"0:A", "99:", "3:D"}},
        {"two entries change tags 0 and 1 only", {"A", "B"}, {1, 1}, {"0:A", "1:B", "99:"}},
        {"an index past the tags changes nothing", {"A", "B", "C", "D", "E"}, {0, 0, 0, 0, 1},
         {"99:"}},
        {"empty lists", {}, {}, {"99:"}},
    };
    for (const auto &c : cases) {
        // Each case gets its own owner and menu, so the updates of earlier cases do not carry
        // over.
        QWidget fresh;
        QMenu *m = TIF_CreateTrayMenu(&fresh, [](const QString &) {});
        ApplyTrayMenuUpdate(*m, c.captions, c.statuses);
        EXPECT_EQ(Visible(*m), c.visible) << c.name;
    }
}

// Only index 0 is sent the second time: tag 0 hides, and tags 1 to 3 keep the captions and
// visibility of the first update.
TEST_F(TrayMenu, UnsentIndexesKeepTheirState)
{
    ApplyTrayMenuUpdate(*menu, {"A", "B", "C", "D"}, {1, 1, 1, 1});
    ApplyTrayMenuUpdate(*menu, {"X"}, {0});
    EXPECT_EQ(Visible(*menu), (QStringList{"1:B", "2:C", "99:", "3:D"}));
}

TEST_F(TrayMenu, ChoicesNameTheirCommands)
{
    // The separator is triggered too but reports nothing, so four names come back, in menu order.
    for (QAction *action : menu->actions())
        action->trigger();
    EXPECT_EQ(chosen, (QStringList{"WAKEUPARC", "REQDISERVICE", "REQLOGOUT", "REQQUIT"}));
}

} // namespace
