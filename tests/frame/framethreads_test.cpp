#include "frame/dispatcher.h"
#include "frame/framethreads.h"
#include "frame/framevars.h"

#include <QTest>

#include <atomic>
#include <gtest/gtest.h>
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
            // Like a hidden window at first: the handler leaves the flag set and is called again.
            if (++calls == 2)
                LanguageChanged = false;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls >= 2; }, kDeadlineMs));
    }
    EXPECT_EQ(calls, 2);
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
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls >= 2; }, kDeadlineMs));
    }
    EXPECT_EQ(calls, 2);
}

} // namespace
