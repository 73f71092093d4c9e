/*
 * Runs the callback on a jthread and signals its end through a promise, so an owner can wait with
 * a timeout before joining. It also keeps a process-wide count of unjoined work.
 */
#include "foundation/simplethread.h"

#include "foundation/writelog.h"

#include <atomic>
#include <exception>

namespace {
// Plain and lock-free: read at the very end of the process, after other statics may be gone.
std::atomic<int> g_unjoinedWork{0};
} // namespace

TSimpleThread::TSimpleThread(TThreadExecuteEvent executeEvent)
{
    // The promise is set after Execute returns, whether or not the callback threw, so a ready
    // FEnded means a join returns at once; WaitFor(timeout) relies on this.
    std::promise<void> ended;
    FEnded = ended.get_future();
    FThread = std::jthread(
        [event = std::move(executeEvent), ended = std::move(ended)](std::stop_token stop) mutable {
            Execute(stop, event);
            ended.set_value();
        });
}

void TSimpleThread::WaitFor()
{
    if (FThread.joinable())
        FThread.join();
}

bool TSimpleThread::WaitFor(std::chrono::milliseconds timeout)
{
    if (FEnded.wait_for(timeout) != std::future_status::ready)
        return false;
    WaitFor();
    return true;
}

void TSimpleThread::Detach()
{
    if (FThread.joinable())
        FThread.detach();
}

void TSimpleThread::Execute(std::stop_token stop, const TThreadExecuteEvent &executeEvent)
{
    // An empty callback ends the thread at once, and FEnded becomes ready.
    if (!executeEvent)
        return;
    // Nothing may leave a thread body: std::terminate would end the program.
    try {
        executeEvent(stop);
    } catch (const std::exception &e) {
        GF_WriteLog(QStringLiteral("[TSimpleThread.Execute] ") + QString::fromUtf8(e.what()), true);
    } catch (...) {
        GF_WriteLog(QStringLiteral("[TSimpleThread.Execute] unknown exception"), true);
    }
}

// Each live instance adds one to the count; AnyRunning stays true while any exists.
TUnjoinedWork::TUnjoinedWork() noexcept
{
    g_unjoinedWork.fetch_add(1, std::memory_order_acq_rel);
}

TUnjoinedWork::~TUnjoinedWork()
{
    g_unjoinedWork.fetch_sub(1, std::memory_order_acq_rel);
}

bool TUnjoinedWork::AnyRunning() noexcept
{
    return g_unjoinedWork.load(std::memory_order_acquire) > 0;
}
