#pragma once
// Where the copied files of a clipboard change are described: on a thread of its own, so that a
// long list, or a file on a mount that does not answer, never holds the main thread. The work
// (describing the files and writing the change's message) runs there; its message is handed to
// the main thread, which sends it. One change at a time: a newer change withdraws the one under
// way, whose message is then never handed on, and whose thread ends at its next file.
//
// Made, used and destroyed on the main thread. Destroying it withdraws the work and joins every
// thread it started; one that has not ended within about a second (stuck in a call into the file
// system) is left to finish alone: its work owns everything it uses, and the program's end does
// not wait for it (TUnjoinedWork).

#include "frame/dispatcher.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

class TSimpleThread;

namespace transfermon {

class TClipboardDescriber
{
public:
    // The message, or nothing to send; it returns soon once stop is asked for.
    using Work = std::function<std::optional<QByteArray>(const std::stop_token &stop)>;
    // Takes the message on the main thread.
    using Done = std::function<void(QByteArray message)>;
    // Runs a call on the main thread and waits; false, without running it, once the program is
    // ending or when the stop was asked for before it started (GF_RunOnMainThread).
    using TMainThreadRunner =
        std::function<bool(const std::function<void()> &, const std::stop_token &)>;

    explicit TClipboardDescriber(TMainThreadRunner runOnMain = &GF_RunOnMainThread);
    ~TClipboardDescriber();
    TClipboardDescriber(const TClipboardDescriber &) = delete;
    TClipboardDescriber &operator=(const TClipboardDescriber &) = delete;

    // Withdraws the work under way and starts this one; done runs with its message unless it is
    // withdrawn first.
    void start(Work work, Done done);
    // The work under way is of no use any more: its done never runs.
    void withdraw();

private:
    // Joins the threads whose work has ended.
    void joinEnded();

    const TMainThreadRunner m_runOnMain;
    // The work under way is the last; the ones before were withdrawn and may not have ended.
    std::vector<std::unique_ptr<TSimpleThread>> m_threads;
};

} // namespace transfermon
