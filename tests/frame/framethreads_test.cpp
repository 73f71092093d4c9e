#include "frame/dispatcher.h"
#include "frame/framethreads.h"
#include "frame/framevars.h"
#include "frame/framewake.h"
#include "support/waituntil.h"

#include <QTest>

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <stdexcept>

namespace {

constexpr int kDeadlineMs = 10000;

class FrameThreads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppClosing = false;
        LanguageChanged = false;
    }
    void TearDown() override
    {
        AppClosing = false;
        LanguageChanged = false;
    }
};

TEST_F(FrameThreads, CloseHandlerRunsOnceOnTheMainThreadAfterTheClosingFlag)
{
    int calls = 0;
    bool onMain = false;
    bool flagWasSet = false;
    {
        TTHCloseAPP closer([&] {
            ++calls;
            onMain = GF_IsMainThread();
            flagWasSet = AppClosing.load();
        });
        QTest::qWait(0);
        EXPECT_EQ(calls, 0);
        AppClosing = true;
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, kDeadlineMs));
    } // joined: the thread has ended after its one call
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(flagWasSet);
}

TEST_F(FrameThreads, CloseThreadStoppedBeforeTheFlagRunsNothing)
{
    int calls = 0;
    {
        TTHCloseAPP closer([&] { ++calls; });
        closer.requestStop();
    }
    QTest::qWait(0);
    EXPECT_EQ(calls, 0);
}

// Like a hidden window at first: the handler leaves the flag set, and is called again once
// something changes (the window is shown), when it clears the flag; a new language calls it
// again.
TEST_F(FrameThreads, LanguageHandlerRunsOnTheMainThreadWhileTheFlagIsSet)
{
    int calls = 0;
    bool allOnMain = true;
    bool flagSetAtEveryCall = true;
    LanguageChanged = true;
    {
        TTHUpdateLanguage updater([&] {
            allOnMain = allOnMain && GF_IsMainThread();
            flagSetAtEveryCall = flagSetAtEveryCall && LanguageChanged.load();
            if (++calls >= 2)
                LanguageChanged = false;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls >= 1; }, kDeadlineMs));
        frame::frameWake().notify(); // what the main window's showing does
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls >= 2; }, kDeadlineMs));
        EXPECT_FALSE(LanguageChanged.load());
        LanguageChanged = true; // a new language
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls >= 3; }, kDeadlineMs));
    }
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(allOnMain);
    EXPECT_TRUE(flagSetAtEveryCall);
}

TEST_F(FrameThreads, AThrowingLanguageHandlerDoesNotEndTheThread)
{
    int calls = 0;
    LanguageChanged = true;
    {
        TTHUpdateLanguage updater([&] {
            if (++calls == 1)
                throw std::runtime_error("translation failed");
            LanguageChanged = false;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls >= 1; }, kDeadlineMs));
        frame::frameWake().notify();
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls >= 2; }, kDeadlineMs));
    }
    EXPECT_EQ(calls, 2);
}

// Each thread with its handler waiting for the main thread; the owner destroys it there (as when
// a window's construction fails after its threads started). The destruction must not wait for
// the main thread, and the withdrawn handler must not run later.
struct WaitingThreadCase
{
    const char *name;
    std::function<std::shared_ptr<void>(std::function<void()> handler)> start;
    friend void PrintTo(const WaitingThreadCase &c, std::ostream *os) { *os << c.name; }
};

class FrameThreadWaitingOnMain : public FrameThreads,
                                 public ::testing::WithParamInterface<WaitingThreadCase>
{};

TEST_P(FrameThreadWaitingOnMain, IsDestroyedOnTheMainThreadWithoutRunningTheHandler)
{
    std::atomic<int> calls{0};
    {
        std::shared_ptr<void> thread = GetParam().start([&] { ++calls; });
        // No events are processed here, so the handler stays waiting.
        ASSERT_TRUE(WaitUntil([] { return frame::mainThreadDispatcher().waitingCallers() == 1; }));
    }
    QCoreApplication::processEvents(); // delivers the withdrawn call
    EXPECT_EQ(calls.load(), 0);
    EXPECT_EQ(frame::mainThreadDispatcher().waitingCallers(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Threads, FrameThreadWaitingOnMain,
    ::testing::Values(WaitingThreadCase{"Language",
                                        [](std::function<void()> handler) {
                                            LanguageChanged = true;
                                            return std::make_shared<TTHUpdateLanguage>(
                                                std::move(handler));
                                        }},
                      WaitingThreadCase{"Close",
                                        [](std::function<void()> handler) {
                                            AppClosing = true;
                                            return std::make_shared<TTHCloseAPP>(
                                                std::move(handler));
                                        }}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
