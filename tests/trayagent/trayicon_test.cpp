/*
 * Drives TcvTrayIcon through a notifier that records its calls, so balloons, hides and clicks can
 * be checked without a desktop. The fixture gives the notifier to the icon and keeps a raw pointer
 * to inspect it. Before each test it sets the designed image list and makes the icon visible. The
 * tests cover text cutting, the hint, index clamping, clicks gated by a handler and by enablement,
 * and timed cycling driven by the event loop.
 */
#include "trayagent/trayicon.h"

#include "support/qtwait.h"
#include "trayagent/trayimages.h"

#include <gtest/gtest.h>

using namespace trayagent;

namespace {

// Records each show call's arguments in order and counts hide calls. click emits clicked, as a
// click on a real balloon would.
class RecordingNotifier : public platform::DesktopNotifier
{
public:
    struct Shown
    {
        QString title, text;
        platform::NotificationIcon icon;
        bool clickable;
    };
    void show(const QString &title, const QString &text, platform::NotificationIcon icon,
              bool clickable) override
    {
        shown.append({title, text, icon, clickable});
    }
    void hide() override { ++hidden; }
    void click() { Q_EMIT clicked(); }

    QList<Shown> shown;
    int hidden = 0;
};

class TrayIcon : public testing::Test
{
protected:
    TrayIcon()
    {
        // The raw pointer stays usable because the icon owns the notifier, and the icon lives
        // until the fixture ends.
        auto owned = std::make_unique<RecordingNotifier>();
        notifier = owned.get();
        icon = std::make_unique<TcvTrayIcon>(nullptr, std::move(owned));
        // The icon keeps a pointer to images. Members are destroyed in reverse order, so icon goes
        // before images and the list outlives it.
        icon->setIconList(&images);
        icon->setIconVisible(true);
    }

    QList<QIcon> images = DesignedTrayImages();
    RecordingNotifier *notifier = nullptr;
    std::unique_ptr<TcvTrayIcon> icon;
};

// With index 3 set first, -1 shows image 0, 2 stays 2, and 9 is clamped to 4, the last image. The
// 100-character title is cut to 63, the 300-character text to 255, and bsbitWarning maps to
// Warning.
TEST_F(TrayIcon, BalloonIsCutAndSwitchesTheImage)
{
    const struct
    {
        int iconIndex, shownIndex;
    } cases[] = {{-1, 0}, {2, 2}, {9, 4}};
    for (const auto &c : cases) {
        icon->setIconIndex(3);
        notifier->shown.clear();
        ASSERT_TRUE(icon->ShowBalloonHint(QString(100, u't'), QString(300, u'x'),
                                          TCVBalloonHintIcon::bsbitWarning, c.iconIndex));
        EXPECT_EQ(icon->IconIndex(), c.shownIndex) << c.iconIndex;
        ASSERT_EQ(notifier->shown.size(), 1);
        EXPECT_EQ(notifier->shown[0].title, QString(63, u't'));
        EXPECT_EQ(notifier->shown[0].text, QString(255, u'x'));
        EXPECT_EQ(notifier->shown[0].icon, platform::NotificationIcon::Warning);
    }
}

// Empty text shows nothing but still calls hide, which takes down the previous balloon.
TEST_F(TrayIcon, EmptyBalloonOnlyTakesTheLastOneAway)
{
    const int hiddenBefore = notifier->hidden;
    icon->ShowBalloonHint("title", QString(), TCVBalloonHintIcon::bsbitNone, -1);
    EXPECT_TRUE(notifier->shown.isEmpty());
    EXPECT_GT(notifier->hidden, hiddenBefore);
}

TEST_F(TrayIcon, NoBalloonWhileTheIconIsAway)
{
    icon->setIconVisible(false);
    icon->ShowBalloonHint("title", "text", TCVBalloonHintIcon::bsbitNone, -1);
    EXPECT_TRUE(notifier->shown.isEmpty());
}

// The tip is cut to 127 characters. A single space is kept, so only an empty hint shows no tip.
TEST_F(TrayIcon, HintIsCutAndShownOnlyWhenAsked)
{
    icon->setHint(QString(200, u'h'));
    EXPECT_EQ(icon->shownTip(), QString(127, u'h'));
    icon->setShowHint(false);
    EXPECT_EQ(icon->shownTip(), QString());
    icon->setShowHint(true);
    icon->setHint(QString());
    EXPECT_EQ(icon->shownTip(), QString());
    icon->setHint(" ");
    EXPECT_EQ(icon->shownTip(), " ");
}

// 7 is clamped to 4, and -1 is kept. An empty list gives -1, while no list at all gives 0.
TEST_F(TrayIcon, IconIndexFollowsTheList)
{
    icon->setIconIndex(7);
    EXPECT_EQ(icon->IconIndex(), 4);
    icon->setIconIndex(-1);
    EXPECT_EQ(icon->IconIndex(), -1);
    const QList<QIcon> none;
    icon->setIconList(&none);
    EXPECT_EQ(icon->IconIndex(), -1);
    icon->setIconList(nullptr);
    EXPECT_EQ(icon->IconIndex(), 0);
}

// The balloon is marked clickable only when a handler is set and the icon is enabled.
TEST_F(TrayIcon, BalloonIsClickableOnlyWhereAClickHasAnEffect)
{
    const auto clickable = [&] {
        notifier->shown.clear();
        icon->ShowBalloonHint("title", "text", TCVBalloonHintIcon::bsbitNone, -1);
        return notifier->shown.size() == 1 && notifier->shown[0].clickable;
    };
    EXPECT_FALSE(clickable()) << "no handler";
    icon->OnBalloonHintClick = [] {};
    EXPECT_TRUE(clickable()) << "a handler";
    icon->setEnabled(false);
    EXPECT_FALSE(clickable()) << "a handler, but disabled";
}

TEST_F(TrayIcon, BalloonClickIsRaisedOnceWhileEnabled)
{
    int clicks = 0;
    icon->OnBalloonHintClick = [&] { ++clicks; };
    notifier->click();
    EXPECT_EQ(clicks, 1);
    icon->setEnabled(false);
    notifier->click();
    EXPECT_EQ(clicks, 1);
}

// Zero is the interval in effect before setAnimateTimerInterval runs, so two event passes must not
// cycle. Once cycling starts, OnCycle gets the next index: 1, 2, 3, 4, then it wraps to 0 after
// the fifth image.
TEST_F(TrayIcon, CyclingShowsEveryImageInTurn)
{
    QList<int> next;
    icon->OnCycle = [&](int index) { next.append(index); };
    icon->setCycleIcons(true);
    EXPECT_EQ(icon->IconIndex(), 0);
    // A zero interval never ticks.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(next.isEmpty());
    icon->setAnimateTimerInterval(1);
    ASSERT_TRUE(PumpUntil([&] { return next.size() >= 6; }, 10000));
    icon->setCycleIcons(false);
    EXPECT_EQ(next.mid(0, 6), (QList<int>{1, 2, 3, 4, 0, 1}));
}

} // namespace
