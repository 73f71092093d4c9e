#pragma once
// The two service threads of the main form. Each polls a flag of framevars.h in 50 ms steps and
// runs the form's handler on the main thread through the dispatcher, waiting until it has run:
//   TTHUpdateLanguage  about every 500 ms while LanguageChanged is set: the language handler,
//                      which decides what to do and clears the flag; polls until stopped.
//   TTHCloseAPP        once AppClosing is set: the close handler, once; then the thread ends.
// The handler is given to the constructor, so it is in place before the thread starts. The
// owner (the main form) destroys the object on the main thread, which stops and joins the
// thread; at the orderly end the dispatcher is shut down first, so a thread waiting on the main
// thread is released. An exception from a handler is logged with the thread's tag.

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
    void SyncOnLanguageEvent();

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
    void SyncOnTerminateEvent();

    const TOnTerminateEvent m_onTerminateEvent;
    std::jthread m_thread;
};
