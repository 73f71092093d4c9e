#include "transfermon/progressthread.h"

#include "foundation/writelog.h"
#include "frame/exceptiontext.h"

#include <chrono>

namespace transfermon {

namespace {
constexpr auto kTick = std::chrono::milliseconds(50);
constexpr auto kSleepStep = std::chrono::milliseconds(5);
} // namespace

TTHUpdateFileProgress::TTHUpdateFileProgress(TFileQueue &queue, TMainThreadRunner runOnMain,
                                             const std::atomic<bool> &closing,
                                             TProgressEvent onProgressEvent)
    : m_queue(queue)
    , m_runOnMain(std::move(runOnMain))
    , m_closing(closing)
    , _onProgressEvent(std::move(onProgressEvent))
    , m_thread([this](std::stop_token stop) { Execute(stop); })
{}

TTHUpdateFileProgress::~TTHUpdateFileProgress()
{
    stop();
}

void TTHUpdateFileProgress::stop()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
}

void TTHUpdateFileProgress::Execute(std::stop_token stop)
{
    const auto ending = [&] { return m_closing.load() || stop.stop_requested(); };
    while (!ending()) {
        const auto start = std::chrono::steady_clock::now();
        do {
            std::this_thread::sleep_for(kSleepStep);
        } while (!ending() && std::chrono::steady_clock::now() - start <= kTick);
        if (ending()) {
            return;
        }
        try {
            SyncOnProgressEvent(stop);
        } catch (...) {
            GF_WriteLog(QStringLiteral("[TTHUpdateFileProgress.Execute] EX ") +
                            frame::currentExceptionText(),
                        true);
        }
    }
}

void TTHUpdateFileProgress::SyncOnProgressEvent(const std::stop_token &stop)
{
    // The whole tick is one call on the main thread: nothing else touches the queue or the
    // rows in between, so the reports and the drop see one consistent queue.
    const bool ran = m_runOnMain([&] {
        if (!stop.stop_requested()) {
            RunProgressTick(m_queue, _onProgressEvent);
        }
    });
    if (!ran) {
        m_thread.request_stop();
    }
}

} // namespace transfermon
