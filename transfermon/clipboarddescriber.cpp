#include "transfermon/clipboarddescriber.h"

#include "foundation/simplethread.h"

#include <algorithm>
#include <chrono>

namespace transfermon {

namespace {

// How long the end waits for the threads to stop before it leaves them to finish alone.
constexpr std::chrono::milliseconds kEndBound{1000};

} // namespace

TClipboardDescriber::TClipboardDescriber(TMainThreadRunner runOnMain)
    : m_runOnMain(std::move(runOnMain))
{}

TClipboardDescriber::~TClipboardDescriber()
{
    withdraw();
    const auto deadline = std::chrono::steady_clock::now() + kEndBound;
    for (const std::unique_ptr<TSimpleThread> &thread : m_threads) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (!thread->WaitFor(std::max(left, std::chrono::milliseconds(0))))
            thread->Detach();
    }
}

void TClipboardDescriber::start(Work work, Done done)
{
    withdraw();
    joinEnded();
    // Made here, before the thread starts; released by the work when it is done.
    auto unjoined = std::make_shared<TUnjoinedWork>();
    m_threads.push_back(std::make_unique<TSimpleThread>(
        [work = std::move(work), done = std::move(done), runOnMain = m_runOnMain,
         unjoined = std::move(unjoined)](const std::stop_token &stop) {
            std::optional<QByteArray> message = work(stop);
            if (!message)
                return;
            runOnMain(
                [&] {
                    // A withdrawal on the main thread may come after the call was handed over.
                    if (!stop.stop_requested())
                        done(std::move(*message));
                },
                stop);
        }));
}

void TClipboardDescriber::withdraw()
{
    for (const std::unique_ptr<TSimpleThread> &thread : m_threads)
        thread->Terminate();
}

void TClipboardDescriber::joinEnded()
{
    std::erase_if(m_threads, [](const std::unique_ptr<TSimpleThread> &thread) {
        return thread->WaitFor(std::chrono::milliseconds(0));
    });
}

} // namespace transfermon
