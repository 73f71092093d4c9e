#include "frame/endsignals.h"

#include <QTest>

#include <csignal>
#include <gtest/gtest.h>

namespace {

constexpr int kDeadlineMs = 10000;

class EndSignalsTest : public ::testing::TestWithParam<int>
{
protected:
    // A runner that started the tests with a signal ignored would keep it ignored here.
    static void SetUpTestSuite()
    {
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            struct sigaction current
            {};
            if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
                std::signal(signal, SIG_DFL);
        }
    }
};

// The process goes on, and the signal reaches the callback on the loop's thread.
TEST_P(EndSignalsTest, ReachesTheCallbackOnTheLoop)
{
    int received = 0;
    frame::EndSignals signals([&](int signal) { received = signal; });
    ASSERT_EQ(::raise(GetParam()), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received != 0; }, kDeadlineMs));
    EXPECT_EQ(received, GetParam());
}

// A signal that comes while nobody reads (the main form is being made) waits for the reader.
TEST_P(EndSignalsTest, ComingBeforeTheReaderWaitsForIt)
{
    ASSERT_TRUE(frame::EndSignals::install());
    ASSERT_EQ(::raise(GetParam()), 0);
    int received = 0;
    frame::EndSignals signals([&](int signal) { received = signal; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return received != 0; }, kDeadlineMs));
    EXPECT_EQ(received, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalsTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto &info) {
                             return frame::EndSignals::name(info.param).toStdString();
                         });

} // namespace
