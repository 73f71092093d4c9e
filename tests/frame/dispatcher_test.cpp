#include "frame/dispatcher.h"
#include "support/waituntil.h"

#include <QCoreApplication>
#include <QTest>

#include <atomic>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>
#include <thread>

namespace {

constexpr int kDeadlineMs = 10000;

// Runs work on a worker thread while the main thread keeps its event loop turning.
template <typename Work> void onWorker(Work work)
{
    std::atomic<bool> done{false};
    std::jthread worker([&] {
        work();
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }, kDeadlineMs));
}

TEST(Dispatcher, OnTheMainThreadRunsAtOnce)
{
    frame::MainThreadDispatcher dispatcher;
    bool ran = false;
    EXPECT_TRUE(dispatcher.run([&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(GF_IsMainThread());
}

TEST(Dispatcher, FromAWorkerRunsOnTheMainThreadAndWaits)
{
    frame::MainThreadDispatcher dispatcher;
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> workerIsMain{true};
    bool result = false;
    bool ranBeforeReturn = false;
    onWorker([&] {
        workerIsMain = GF_IsMainThread();
        result = dispatcher.run([&] { ranOnMain = GF_IsMainThread(); });
        ranBeforeReturn = ranOnMain.load();
    });
    EXPECT_FALSE(workerIsMain.load());
    EXPECT_TRUE(result);
    EXPECT_TRUE(ranBeforeReturn);
}

TEST(Dispatcher, AnExceptionReachesTheWaitingCaller)
{
    frame::MainThreadDispatcher dispatcher;
    std::string caught;
    onWorker([&] {
        try {
            dispatcher.run([] { throw std::runtime_error("boom"); });
        } catch (const std::runtime_error &e) {
            caught = e.what();
        }
    });
    EXPECT_EQ(caught, "boom");
}

TEST(Dispatcher, AfterShutdownNothingRuns)
{
    frame::MainThreadDispatcher dispatcher;
    dispatcher.shutdown();
    bool ran = false;
    EXPECT_FALSE(dispatcher.run([&] { ran = true; }));
    bool workerResult = true;
    onWorker([&] { workerResult = dispatcher.run([&] { ran = true; }); });
    EXPECT_FALSE(workerResult);
    EXPECT_FALSE(ran);
}

// A worker waits for the main thread, which serves nothing (its loop has ended, or its thread
// is busy destroying the worker's owner). Either the dispatcher's shutdown or the worker's own
// stop request must release it, and the routine it posted must not run later.
struct ReleaseCase
{
    const char *name;
    void (*release)(frame::MainThreadDispatcher &dispatcher, std::jthread &worker);
    bool shutDown;
    friend void PrintTo(const ReleaseCase &c, std::ostream *os) { *os << c.name; }
};

class DispatcherRelease : public ::testing::TestWithParam<ReleaseCase>
{};

TEST_P(DispatcherRelease, AWaitingWorkerIsReleasedAndItsRoutineNeverRuns)
{
    frame::MainThreadDispatcher dispatcher;
    std::atomic<bool> ran{false};
    std::atomic<int> result{-1};
    std::jthread worker([&](const std::stop_token &stop) {
        result = dispatcher.run([&] { ran = true; }, stop) ? 1 : 0;
    });
    ASSERT_TRUE(WaitUntil([&] { return dispatcher.waitingCallers() == 1; }));

    GetParam().release(dispatcher, worker);
    worker.join();
    EXPECT_EQ(result.load(), 0);

    QCoreApplication::processEvents(); // delivers the stale request
    EXPECT_FALSE(ran.load());
    EXPECT_EQ(dispatcher.waitingCallers(), 0);
    EXPECT_EQ(dispatcher.isShutDown(), GetParam().shutDown);
}

INSTANTIATE_TEST_SUITE_P(
    Releases, DispatcherRelease,
    ::testing::Values(ReleaseCase{"Shutdown",
                                  [](frame::MainThreadDispatcher &dispatcher, std::jthread &) {
                                      dispatcher.shutdown();
                                  },
                                  true},
                      ReleaseCase{"WorkersStopRequest",
                                  [](frame::MainThreadDispatcher &, std::jthread &worker) {
                                      worker.request_stop();
                                  },
                                  false}),
    [](const auto &info) { return std::string(info.param.name); });

// A routine that has started is not abandoned by a stop (it uses the caller's objects): the
// caller waits until it has run.
TEST(Dispatcher, AStopRequestedWhileTheRoutineRunsWaitsForIt)
{
    frame::MainThreadDispatcher dispatcher;
    std::stop_source source;
    bool finished = false;
    bool result = false;
    onWorker([&] {
        result = dispatcher.run(
            [&] {
                source.request_stop();
                finished = true;
            },
            source.get_token());
    });
    EXPECT_TRUE(result);
    EXPECT_TRUE(finished);
}

} // namespace
