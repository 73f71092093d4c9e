#include "frame/framethreads.h"

#include "foundation/writelog.h"
#include "frame/dispatcher.h"
#include "frame/exceptiontext.h"
#include "frame/framevars.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace std::chrono_literals;

namespace {

constexpr auto kStep = 50ms;

// Sleeps one step; a stop request ends the sleep at once, so the owner never waits a step.
void sleepStep(const std::stop_token &stop)
{
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    wake.wait_for(lock, stop, kStep, [] { return false; });
}

// Step 1 of both loops: sleep in steps until the closing flag, a stop request or the period.
void waitPeriod(const std::stop_token &stop, std::chrono::milliseconds period)
{
    const auto start = std::chrono::steady_clock::now();
    do {
        sleepStep(stop);
    } while (!AppClosing.load() && !stop.stop_requested() &&
             std::chrono::steady_clock::now() - start <= period);
}

// Runs an assigned handler on the main thread and waits; an unassigned one does nothing.
void runOnMainThread(const std::function<void()> &handler)
{
    if (handler)
        GF_RunOnMainThread(handler);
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
    while (!stop.stop_requested()) {
        try {
            waitPeriod(stop, 500ms);
            if (!stop.stop_requested() && LanguageChanged.load())
                SyncOnLanguageEvent();
        } catch (...) {
            logException("[TTHUpdateLanguage.Execute]");
        }
    }
}

void TTHUpdateLanguage::SyncOnLanguageEvent()
{
    runOnMainThread(m_onLanguageEvent);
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
        while (!AppClosing.load()) {
            waitPeriod(stop, 200ms);
            if (stop.stop_requested())
                return;
        }
        SyncOnTerminateEvent();
    } catch (...) {
        logException("[TTHCloseAPP.Execute]");
    }
}

void TTHCloseAPP::SyncOnTerminateEvent()
{
    runOnMainThread(m_onTerminateEvent);
}
