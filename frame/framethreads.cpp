#include "frame/framethreads.h"

#include "foundation/writelog.h"
#include "frame/dispatcher.h"
#include "frame/exceptiontext.h"
#include "frame/framevars.h"
#include "frame/framewake.h"

#include <chrono>
#include <cstdint>

using namespace std::chrono_literals;

namespace {

// The language handler runs at most once a pass.
constexpr auto kLanguagePass = 500ms;

// Runs an assigned handler on the main thread and waits; an unassigned one does nothing. A stop
// request withdraws a call that is still waiting for the main thread.
void runOnMainThread(const std::function<void()> &handler, const std::stop_token &stop)
{
    if (handler)
        GF_RunOnMainThread(handler, stop);
}

void logException(const char *tag)
{
    GF_WriteLog(QString::fromLatin1(tag) + " EX " + frame::currentExceptionText(), true);
}

} // namespace

TTHUpdateLanguage::TTHUpdateLanguage(TOnLanguageEvent onLanguageEvent)
    : m_onLanguageEvent(std::move(onLanguageEvent))
    , m_thread([this](const std::stop_token &stop) { Execute(stop); })
{}

TTHUpdateLanguage::~TTHUpdateLanguage() = default;

void TTHUpdateLanguage::requestStop()
{
    m_thread.request_stop();
}

void TTHUpdateLanguage::Execute(const std::stop_token &stop)
{
    frame::FrameWake &wake = frame::frameWake();
    bool called = false;
    std::uint64_t calledAt = 0;
    while (!stop.stop_requested()) {
        try {
            // The flag set, and after a call that left it set, a change since that call: the
            // handler declined for a reason (a hidden window) that only a change can end.
            const bool due = wake.waitUntil(stop, [&] {
                return LanguageChanged.load() && (!called || wake.generation() != calledAt);
            });
            if (!due || stop.stop_requested())
                return;
            const auto passEnd = frame::FrameWake::Clock::now() + kLanguagePass;
            called = true;
            calledAt = wake.generation(); // before the call: a change during it counts
            SyncOnLanguageEvent(stop);
            wake.waitUntil(
                stop, [] { return AppClosing.load(); }, passEnd);
        } catch (...) {
            logException("[TTHUpdateLanguage.Execute]");
        }
    }
}

void TTHUpdateLanguage::SyncOnLanguageEvent(const std::stop_token &stop)
{
    runOnMainThread(m_onLanguageEvent, stop);
}

TTHCloseAPP::TTHCloseAPP(TOnTerminateEvent onTerminateEvent)
    : m_onTerminateEvent(std::move(onTerminateEvent))
    , m_thread([this](const std::stop_token &stop) { Execute(stop); })
{}

TTHCloseAPP::~TTHCloseAPP() = default;

void TTHCloseAPP::requestStop()
{
    m_thread.request_stop();
}

void TTHCloseAPP::Execute(const std::stop_token &stop)
{
    try {
        if (frame::frameWake().waitUntil(stop, [] { return AppClosing.load(); }) &&
            !stop.stop_requested())
            SyncOnTerminateEvent(stop);
    } catch (...) {
        logException("[TTHCloseAPP.Execute]");
    }
}

void TTHCloseAPP::SyncOnTerminateEvent(const std::stop_token &stop)
{
    runOnMainThread(m_onTerminateEvent, stop);
}
