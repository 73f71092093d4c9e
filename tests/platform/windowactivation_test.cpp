// The X11 side (the window manager's request, raise and focus without one) is shown end to end
// by the transfer monitor's window tests on a private X server.
#include "platform/desktop/windowactivation.h"
#include "support/scopedguiapp.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

TEST(WindowActivation, WithoutX11OnlyThisProgramsOwnWindowsAreActivated)
{
    const ScopedOffscreenGuiApp app;
    QWindow first;
    QWindow second;
    QWindow neverShown;
    first.show();
    second.show();
    second.requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == &second; }));

    QString failure;
    EXPECT_TRUE(platform::ActivateWindow(first.winId(), &failure));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == &first; }));

    const quintptr unknown = std::max(first.winId(), second.winId()) + 1000;
    for (const quintptr id : {quintptr(0), unknown}) {
        failure.clear();
        EXPECT_FALSE(platform::ActivateWindow(id, &failure)) << id;
        EXPECT_FALSE(failure.isEmpty()) << id;
    }
    // Looking for the window must not create a native window for the others.
    EXPECT_EQ(neverShown.handle(), nullptr);
}

} // namespace
