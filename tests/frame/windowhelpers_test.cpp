/*
 * Exercises the window helpers that act on the form registered with GF_SetMainForm: bringing it to
 * the front and hiding it, from the main thread and from worker threads, plus the caption-bar icon
 * and main icon loading. A worker call is checked while the main event loop keeps running, so the
 * window can change state during the call. Each test registers its own form in SetUp and
 * unregisters it in TearDown, and the branding tests reset their globals afterwards.
 */
#include "foundation/globalvars.h"
#include "frame/windowhelpers.h"

#include <QEvent>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Upper bound, in milliseconds, on waiting for a worker call to return.
constexpr int kDeadlineMs = 10000;

// Notes, on the main thread as each event arrives, whether the window is at the front.
class FrontWatcher : public QObject
{
public:
    explicit FrontWatcher(QWidget *form)
        : m_form(form)
    {
        form->installEventFilter(this);
    }
    // Atomic because the worker thread reads it while the main thread's filter writes it.
    std::atomic<bool> atFront{false};

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange)
            atFront = m_form->isVisible() && !m_form->isMinimized();
        // Returns false so the form still receives every event.
        return false;
    }

private:
    QWidget *m_form;
};

class WindowHelpers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.setWindowFlags(Qt::FramelessWindowHint);
        GF_SetMainForm(&form);
    }
    // Unregistered so a later test cannot reach this destroyed form.
    void TearDown() override { GF_SetMainForm(nullptr); }

    // Calls fn on a worker; true when, at its return, the window had already come to the front.
    bool fromWorker(void (*fn)(), FrontWatcher *watcher)
    {
        std::atomic<bool> done{false};
        bool frontAtReturn = false;
        // jthread joins when it leaves scope, so the worker has ended before this returns, even
        // after a timeout.
        std::jthread worker([&] {
            fn();
            // Read inside the worker right after fn returns, so it records whether the window was
            // at the front by then, not later.
            frontAtReturn = watcher != nullptr && watcher->atFront.load();
            done = true;
        });
        // qWaitFor keeps processing main-thread events while it waits, so the window can be shown
        // in the meantime.
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, kDeadlineMs));
        return frontAtReturn;
    }

    QWidget form;
};

struct FrontCase
{
    const char *name;
    bool shownFirst;
    bool minimisedFirst;
};

class BringToFront : public WindowHelpers, public ::testing::WithParamInterface<FrontCase>
{};

TEST_P(BringToFront, FromAWorkerReturnsOnlyAfterTheWindowIsAtTheFront)
{
    const FrontCase c = GetParam();
    // Minimised is checked first, so the Minimised case never calls show().
    if (c.minimisedFirst)
        form.showMinimized();
    else if (c.shownFirst)
        form.show();
    // Lets the pending show or minimise take effect before the flags are recorded.
    QTest::qWait(0);
    // Recorded to check that bringing to front leaves the widget's flags as they were and leaves
    // no stay-on-top hint on the native window.
    const Qt::WindowFlags widgetFlags = form.windowFlags();
    FrontWatcher watcher(&form);

    EXPECT_TRUE(fromWorker(&GF_BringAppToFront, &watcher));

    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isMinimized());
    EXPECT_EQ(form.windowFlags(), widgetFlags);
    ASSERT_NE(form.windowHandle(), nullptr);
    EXPECT_FALSE(form.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
}

// Hidden is a window never shown; Minimised starts minimised.
INSTANTIATE_TEST_SUITE_P(States, BringToFront,
                         ::testing::Values(FrontCase{"Hidden", false, false},
                                           FrontCase{"Minimised", true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowHelpers, BringToFrontOnAVisibleWindowDoesNotShowItAgain)
{
    form.show();
    QTest::qWait(0);
    // Counts Show events once the window is already visible; showing it again would raise the
    // count to 1.
    int shows = 0;
    struct Counter : QObject
    {
        int *shows;
        bool eventFilter(QObject *, QEvent *e) override
        {
            *shows += e->type() == QEvent::Show;
            return false;
        }
    } counter;
    counter.shows = &shows;
    form.installEventFilter(&counter);
    GF_BringAppToFront();
    EXPECT_EQ(shows, 0);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(WindowHelpers, HideFromAWorkerHidesAVisibleWindow)
{
    form.show();
    QTest::qWait(0);
    // The result is ignored: without a watcher, only the final visibility matters.
    fromWorker(&GF_HideApp, nullptr);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(WindowHelpers, HideOnAHiddenWindowDoesNothing)
{
    GF_HideApp();
    // A hide() on a window never shown would still mark it as explicitly hidden.
    EXPECT_FALSE(form.testAttribute(Qt::WA_WState_ExplicitShowHide));
    EXPECT_FALSE(form.isVisible());
}

TEST_F(WindowHelpers, WithoutARegisteredWindowTheHelpersDoNothing)
{
    // With no form registered, both calls return without touching the form.
    GF_SetMainForm(nullptr);
    GF_BringAppToFront();
    GF_HideApp();
    EXPECT_FALSE(form.isVisible());
}

struct IconCase
{
    const char *name;
    bool rebranded;
    bool customIcon;
    // Whether the label's pixmap is expected to be swapped for the main icon.
    bool replaced;
};

class CaptionIcon : public ::testing::TestWithParam<IconCase>
{
protected:
    // Resets both branding switches so later tests see the unbranded defaults.
    void TearDown() override
    {
        GV_Rebranded = false;
        GV_CustomIcon = false;
    }
};

TEST_P(CaptionIcon, OnlyBothBrandingSwitchesReplaceTheDesignedIcon)
{
    const IconCase c = GetParam();
    GV_Rebranded = c.rebranded;
    GV_CustomIcon = c.customIcon;
    QLabel image;
    QPixmap designed(32, 32);
    designed.fill(Qt::red);
    // The designed pixmap is 32×32, so a replacement shows as the change to 20×20.
    image.setPixmap(designed);

    GF_ConfigureCaptionBarIcon(&image);

    const QPixmap shown = image.pixmap();
    if (c.replaced) {
        // A replaced icon is 20×20, and the label is resized to match it.
        EXPECT_EQ(shown.size(), QSize(20, 20));
        EXPECT_EQ(image.size(), QSize(20, 20));
    } else {
        EXPECT_EQ(shown.size(), QSize(32, 32));
    }
}

// Only the case with both switches on replaces the icon.
INSTANTIATE_TEST_SUITE_P(Switches, CaptionIcon,
                         ::testing::Values(IconCase{"Neither", false, false, false},
                                           IconCase{"RebrandedOnly", true, false, false},
                                           IconCase{"CustomIconOnly", false, true, false},
                                           IconCase{"Both", true, true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MainIcon, LoadsAtTheAskedSize)
{
    // The icon comes back at exactly the requested size.
    EXPECT_EQ(GF_LoadMainIcon(20).size(), QSize(20, 20));
    EXPECT_EQ(GF_LoadMainIcon(16).size(), QSize(16, 16));
}

} // namespace
