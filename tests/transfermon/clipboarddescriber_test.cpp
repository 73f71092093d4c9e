#include "foundation/simplethread.h"
#include "frame/dispatcher.h"
#include "support/gate.h"
#include "support/qtprinters.h"
#include "support/qtwait.h"
#include "support/waituntil.h"
#include "transfermon/clipboarddescriber.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace transfermon {
namespace {

class ClipboardDescriberTest : public ::testing::Test
{
protected:
    // Takes each message, on the main thread.
    TClipboardDescriber::Done take()
    {
        return [this](const QByteArray &message) {
            EXPECT_TRUE(GF_IsMainThread());
            taken << QString::fromUtf8(message);
        };
    }
    static TClipboardDescriber::Work message(const char *text)
    {
        return [text](const std::stop_token &) { return QByteArray(text); };
    }

    ScopedCoreApp app;
    QStringList taken;
};

TEST_F(ClipboardDescriberTest, TheMessageIsTakenOnTheMainThreadAndNothingToSendIsNotHandedOn)
{
    TClipboardDescriber describer;
    std::atomic<bool> worked{false};
    describer.start(
        [&](const std::stop_token &) {
            worked = true;
            return std::optional<QByteArray>();
        },
        take());
    ASSERT_TRUE(WaitUntil([&] { return worked.load(); }));
    describer.start(message("m"), take());
    ASSERT_TRUE(PumpUntil([&] { return !taken.isEmpty(); }));
    EXPECT_EQ(taken, QStringList{QStringLiteral("m")});
}

// A work stuck in a call (a file on a mount that does not answer) holds up neither the newer one
// nor the main thread, and its message, once it comes, is not taken.
TEST_F(ClipboardDescriberTest, ANewerWorkWithdrawsTheOneUnderWay)
{
    TClipboardDescriber describer;
    Gate stuck;
    describer.start(
        [&](const std::stop_token &) {
            stuck.pass(); // deaf to the stop, as a call into the file system is
            return QByteArray("older");
        },
        take());
    ASSERT_TRUE(stuck.waitForArrival());
    describer.start(message("newer"), take());
    ASSERT_TRUE(PumpUntil([&] { return !taken.isEmpty(); }));
    stuck.open();
    ASSERT_TRUE(PumpUntil([] { return !TUnjoinedWork::AnyRunning(); }));
    describer.start(message("last"), take());
    ASSERT_TRUE(PumpUntil([&] { return taken.size() == 2; }));
    EXPECT_EQ(taken, QStringList({QStringLiteral("newer"), QStringLiteral("last")}));
}

// The message was handed to the main thread and waits there when the work is withdrawn: it is
// dropped all the same.
TEST_F(ClipboardDescriberTest, AWithdrawalWhileTheMessageWaitsForTheMainThreadDropsIt)
{
    Gate handedOver;
    const std::function<void()> *parked = nullptr;
    std::atomic<bool> ran{false};
    TClipboardDescriber describer([&](const std::function<void()> &fn, const std::stop_token &) {
        parked = &fn;
        handedOver.pass(); // once the test has run it
        ran = true;
        return true;
    });
    describer.start(message("withdrawn"), take());
    ASSERT_TRUE(handedOver.waitForArrival());
    describer.withdraw();
    (*parked)();
    handedOver.open();
    ASSERT_TRUE(WaitUntil([&] { return ran.load(); }));
    EXPECT_TRUE(taken.isEmpty());
}

// Its end stops the work and joins its thread; a work that does not stop within the bound is
// left to finish alone, owning what it uses, and the program's end knows not to wait for it.
TEST_F(ClipboardDescriberTest, ItsEndStopsTheWorkOrLeavesItToFinishAlone)
{
    const struct
    {
        const char *name;
        bool hearsTheStop;
    } cases[] = {{"a work that hears the stop", true}, {"a work deaf to it", false}};
    for (const auto &c : cases) {
        auto gate = std::make_shared<Gate>();
        auto describer = std::make_unique<TClipboardDescriber>();
        describer->start(
            [gate, hears = c.hearsTheStop](const std::stop_token &stop) {
                if (!gate->pass(hears ? stop : std::stop_token()))
                    return std::optional<QByteArray>();
                return std::optional<QByteArray>(QByteArray("late"));
            },
            take());
        ASSERT_TRUE(gate->waitForArrival()) << c.name;
        describer.reset();
        EXPECT_EQ(TUnjoinedWork::AnyRunning(), !c.hearsTheStop) << c.name;
        gate->open();
        EXPECT_TRUE(WaitUntil([] { return !TUnjoinedWork::AnyRunning(); })) << c.name;
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(taken.isEmpty());
}

} // namespace
} // namespace transfermon
