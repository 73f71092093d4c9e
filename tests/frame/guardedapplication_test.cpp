/*
 * Checks that the application the test program runs under, a frame::GuardedApplication, catches an
 * exception thrown while the event loop delivers something, logs it as one line and keeps
 * delivering. Three cases throw from a queued lambda, from an event handler, and with a value that
 * is not a std::exception. Each logged line starts with the [UN_Startup.notify] EX tag, followed
 * by the exception's message or by unknown exception.
 */
#include "frame/guardedapplication.h"
#include "support/testlog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>

namespace {

constexpr int kDeadlineMs = 10000;

// An object whose event handler throws on a custom event.
class ThrowingReceiver : public QObject
{
public:
    // Throws only for QEvent::User, so everything else the object receives is handled normally.
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("handler failed");
        return QObject::event(e);
    }
};

struct ThrowCase
{
    const char *name;
    // Makes the loop deliver something that throws; receiver lives for the test.
    std::function<void(QObject &receiver)> post;
    // The one line expected in the log.
    const char *logged;
    friend void PrintTo(const ThrowCase &c, std::ostream *os) { *os << c.name; }
};

class GuardedApplicationThrow : public ::testing::TestWithParam<ThrowCase>
{};

// The exception is logged as one line and the loop goes on to deliver what comes next.
TEST_P(GuardedApplicationThrow, IsLoggedAndTheLoopGoesOn)
{
    // Fails at once if the test program did not create a GuardedApplication.
    ASSERT_NE(dynamic_cast<frame::GuardedApplication *>(QCoreApplication::instance()), nullptr);
    TestLog log;
    ThrowingReceiver receiver;
    bool later = false;
    GetParam().post(receiver);
    // Queued after the throwing delivery on the same receiver; once it has run, the loop has
    // survived the throw.
    QTimer::singleShot(0, &receiver, [&] { later = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return later; }, kDeadlineMs));
    EXPECT_EQ(log.texts(), QStringList{QString::fromUtf8(GetParam().logged)});
}

INSTANTIATE_TEST_SUITE_P(
    Throwers, GuardedApplicationThrow,
    ::testing::Values(ThrowCase{"QueuedSlot",
                                [](QObject &receiver) {
                                    QMetaObject::invokeMethod(
                                        &receiver, [] { throw std::runtime_error("slot failed"); },
                                        Qt::QueuedConnection);
                                },
                                "[UN_Startup.notify] EX slot failed"},
                      ThrowCase{"EventHandler",
                                [](QObject &receiver) {
                                    QCoreApplication::postEvent(&receiver,
                                                                new QEvent(QEvent::User));
                                },
                                "[UN_Startup.notify] EX handler failed"},
                      ThrowCase{"NotAStandardException",
                                [](QObject &receiver) {
                                    // Throws an int, which has no what() message.
                                    QTimer::singleShot(0, &receiver, [] { throw 42; });
                                },
                                "[UN_Startup.notify] EX unknown exception"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
