// The transfer monitor's window on a desktop as users have it: a private X server with a real
// window manager and a panel that reserves a strip along the top of the screen. Where the window
// opens, and how its title strip moves it (the frame's dragger, shared by every frameless window).
#include "support/fakemaster.h"
#include "support/openboxmanager.h"
#include "support/qtwait.h"
#include "support/xtestwindow.h"
#include "support/xvfbdisplay.h"

#include <QProcess>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
constexpr int kPanelHeight = 30;
constexpr QSize kWindowSize(300, 320);
// A spot on the title, clear of the icon and the window buttons.
constexpr QPoint kOnTheTitle(100, 15);

class OnADesktop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!XvfbDisplay::toolsAvailable() || !OpenboxManager::available())
            GTEST_SKIP() << "Xvfb, xdotool, xwininfo, dbus-daemon or openbox missing";
        ASSERT_TRUE(x.start(kScreenWidth, kScreenHeight)) << x.error().toStdString();
        // The panel first: the window manager takes the windows it finds when it starts.
        panel = std::make_unique<XTestWindow>(x.display(), QRect(0, 0, kScreenWidth, kPanelHeight),
                                              "_NET_WM_WINDOW_TYPE_DOCK");
        ASSERT_TRUE(panel->ok());
        panel->reserveTopStrip();
        ASSERT_TRUE(wm.start(x.display())) << wm.error().toStdString();
        ASSERT_TRUE(PumpUntil([&] { return panel->workAreaTop() == kPanelHeight; }))
            << "the window manager leaves the panel's strip in the work area";

        for (const auto &[name, value] : x.programEnvironment())
            master.setEnvironment(name, value);
        // Shown at start in this mode.
        master.setEnvironment(QStringLiteral("CORVANE_DEVRUN"), QStringLiteral("1"));
        ASSERT_TRUE(master.startWithArguments(TransfermonBin(), {QStringLiteral("-debug=1")}));
        const auto found = x.waitForVisibleWindow(QStringLiteral("transfermon"), 20000);
        ASSERT_TRUE(found) << master.programOutput().toStdString();
        window = *found;
    }

    QPoint place() { return x.geometry(window).value_or(QRect(-1000, -1000, 0, 0)).topLeft(); }

    // Waits until the window is at to; false when it is elsewhere at the deadline.
    bool reaches(const QPoint &to, int timeoutMs = 10000)
    {
        return PumpUntil([&] { return place() == to; }, timeoutMs);
    }

    // Pointer actions with xdotool's command chain, e.g. {"mousedown", "1"}.
    bool pointer(const QStringList &actions)
    {
        QProcess xdotool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x.display());
        xdotool.setProcessEnvironment(env);
        xdotool.start(QStringLiteral("xdotool"), actions);
        return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
    }
    static QStringList to(const QPoint &at)
    {
        return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())};
    }

    static QStringList button(const char *upOrDown)
    {
        return {QString::fromLatin1(upOrDown), QStringLiteral("1")};
    }

    // Presses the left button at from and drags to at, by way of a first step down.
    bool pressAndDrag(const QPoint &from, const QPoint &at)
    {
        return pointer(to(from) + button("mousedown") + to(from + QPoint(0, 20)) + to(at));
    }

    // Stirs the pointer on the spot until done holds: the window manager takes the pointer a
    // moment after the request and must see it move to follow it.
    bool stirUntil(const std::function<bool()> &done, int timeoutMs = 10000)
    {
        const QStringList stir{QStringLiteral("mousemove_relative"),
                               QStringLiteral("1"),
                               QStringLiteral("0"),
                               QStringLiteral("mousemove_relative"),
                               QStringLiteral("--"),
                               QStringLiteral("-1"),
                               QStringLiteral("0")};
        return PumpUntil([&] { return pointer(stir) && done(); }, timeoutMs);
    }

    XvfbDisplay x;
    OpenboxManager wm;
    std::unique_ptr<XTestWindow> panel;
    FakeMaster master;
    QString window;
};

TEST_F(OnADesktop, OpensAtTheTopRightOfTheWorkAreaBelowTheTopPanel)
{
    EXPECT_TRUE(reaches({kScreenWidth - kWindowSize.width(), kPanelHeight}))
        << "at " << place().x() << "," << place().y();
    EXPECT_EQ(x.geometry(window)->size(), kWindowSize);
}

TEST_F(OnADesktop, TheTitleStripMovesTheWindowOnlyByADragAndKeepsItReachable)
{
    // Clear of the panel, wherever it opened.
    const QPoint start(700, 200);
    ASSERT_TRUE(pointer({QStringLiteral("windowmove"), window, QString::number(start.x()),
                         QString::number(start.y())}));
    ASSERT_TRUE(reaches(start));
    const QPoint title = start + kOnTheTitle;
    // A short click, however short (a touchpad's tap, a quick finger): the window stays and does
    // not follow the pointer after it.
    for (const char *hold : {"0", "0.001", "0.01"}) {
        ASSERT_TRUE(pointer(to(title)));
        ASSERT_TRUE(pointer(button("mousedown") +
                            QStringList{QStringLiteral("sleep"), QString::fromLatin1(hold)} +
                            button("mouseup")));
        ASSERT_TRUE(pointer(to(title + QPoint(-150, 200))));
        EXPECT_FALSE(stirUntil([&] { return place() != start; }, 500))
            << "a click held " << hold << " s left the window following the pointer to "
            << place().x() << "," << place().y();
    }

    // A drag moves it by the pointer's distance, the stretch before the move began included.
    const QPoint moved = start + QPoint(-400, 250);
    ASSERT_TRUE(pressAndDrag(title, title + QPoint(-400, 250)));
    EXPECT_TRUE(stirUntil([&] { return place() == moved; }))
        << "at " << place().x() << "," << place().y();
    ASSERT_TRUE(pointer(button("mouseup")));
    EXPECT_TRUE(reaches(moved, 1000));

    // Dragged up over the panel, its top comes back down to the work area when the move ends.
    const QPoint high = moved + kOnTheTitle;
    ASSERT_TRUE(pressAndDrag(high, {high.x(), 0}));
    EXPECT_TRUE(stirUntil([&] { return place().y() < kPanelHeight; }))
        << "the window manager did not take it over the panel";
    ASSERT_TRUE(pointer(button("mouseup")));
    EXPECT_TRUE(reaches({moved.x(), kPanelHeight})) << "at " << place().x() << "," << place().y();
}

} // namespace
