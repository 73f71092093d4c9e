/*
 * Runs a jthread that sleeps on the shared frame wake until hasWork, waits one period that only
 * ending cuts short, then hands one tick to the main-thread runner and waits for it to return.
 */
#include "frame/refreshthread.h"

#include "foundation/writelog.h"
#include "frame/exceptiontext.h"

namespace frame {

TRefreshThread::TRefreshThread(TConfig config)
    : m_config(std::move(config))
    , m_thread([this](const std::stop_token &stop) { Execute(stop); })
{}

TRefreshThread::~TRefreshThread()
{
    stop();
}

void TRefreshThread::stop()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
}

void TRefreshThread::Execute(const std::stop_token &stop)
{
    FrameWake &wake = frameWake();
    // Ending means the closing flag or this thread's stop request; each wait is rechecked against
    // it.
    const auto ending = [&] { return m_config.closing.load() || stop.stop_requested(); };
    while (!ending()) {
        m_idle = true;
        wake.waitUntil(stop, [&] { return ending() || m_config.hasWork(); });
        m_idle = false;
        if (ending())
            return;
        wake.waitUntil(stop, ending, FrameWake::Clock::now() + m_config.period);
        if (ending())
            return;
        try {
            const bool ran = m_config.runOnMain(
                [&] {
                    // Rechecked inside, since the stop can come while the call waits its turn on
                    // the main thread.
                    if (!stop.stop_requested())
                        m_config.tick();
                },
                stop);
            if (!ran)
                return; // refused: the program is ending, or this thread is stopping
        } catch (...) {
            GF_WriteLog(m_config.tag + QStringLiteral(" EX ") + currentExceptionText(), true);
        }
    }
}

} // namespace frame
