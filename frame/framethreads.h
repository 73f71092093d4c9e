#pragma once
// The two service threads of the main form. Each sleeps until a flag of framevars.h it watches
// is written (framewake.h) and runs the form's handler on the main thread through the
// dispatcher, waiting until it has run:
//   TTHUpdateLanguage  while LanguageChanged is set: the language handler, which decides what to
//                      do and clears the flag. A handler that leaves the flag set (the window is
//                      hidden) is called again when anything the frame threads watch changes (a
//                      flag is written, the main window is shown), at most once a pass of about
//                      500 ms. Runs until stopped.
//   TTHCloseAPP        once AppClosing is set: the close handler, once; then the thread ends.
// An idle program's threads do not run at all. The handler is given to the constructor, so it
// is in place before the thread starts. The owner destroys the object on any thread at any
// time: that stops and joins the thread, and a handler still waiting for the main thread is
// withdrawn. An exception from a handler is logged with the thread's tag.

#include <functional>
#include <thread>

class TTHUpdateLanguage
{
public:
    using TOnLanguageEvent = std::function<void()>;

    explicit TTHUpdateLanguage(TOnLanguageEvent onLanguageEvent);
    ~TTHUpdateLanguage();
    TTHUpdateLanguage(const TTHUpdateLanguage &) = delete;
    TTHUpdateLanguage &operator=(const TTHUpdateLanguage &) = delete;

    void requestStop();

private:
    void Execute(const std::stop_token &stop);
    void SyncOnLanguageEvent(const std::stop_token &stop);

    const TOnLanguageEvent m_onLanguageEvent;
    std::jthread m_thread; // last: starts once everything above is set
};

class TTHCloseAPP
{
public:
    using TOnTerminateEvent = std::function<void()>;

    explicit TTHCloseAPP(TOnTerminateEvent onTerminateEvent);
    ~TTHCloseAPP();
    TTHCloseAPP(const TTHCloseAPP &) = delete;
    TTHCloseAPP &operator=(const TTHCloseAPP &) = delete;

    void requestStop();

private:
    void Execute(const std::stop_token &stop);
    void SyncOnTerminateEvent(const std::stop_token &stop);

    const TOnTerminateEvent m_onTerminateEvent;
    std::jthread m_thread;
};
