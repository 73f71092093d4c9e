#include "frame/dispatcher.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// Static initialisation runs on the thread that starts the program.
const std::thread::id g_startThread = std::this_thread::get_id();

enum class Stage
{
    Pending,
    Running,
    Done,
    Cancelled
};

struct Job
{
    Stage stage = Stage::Pending;
    std::exception_ptr error;
};

} // namespace

namespace frame {

struct MainThreadDispatcher::State
{
    std::mutex mutex;
    std::condition_variable_any changed;
    bool shutDown = false;
    int waiting = 0;
};

MainThreadDispatcher::MainThreadDispatcher()
    : m_state(std::make_shared<State>())
{}

MainThreadDispatcher::~MainThreadDispatcher()
{
    shutdown();
}

bool MainThreadDispatcher::run(const std::function<void()> &fn, const std::stop_token &stop)
{
    if (isShutDown() || stop.stop_requested())
        return false;
    if (GF_IsMainThread()) {
        fn();
        return true;
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (app == nullptr)
        return false;

    auto job = std::make_shared<Job>();
    const std::function<void()> *routine = &fn;
    std::unique_lock lock(m_state->mutex);
    if (m_state->shutDown)
        return false;
    // The posted event only shares the job and the state: it may be delivered (and find the
    // job cancelled) after this dispatcher and its caller are gone.
    QMetaObject::invokeMethod(
        app,
        [state = m_state, job, routine] {
            {
                std::lock_guard guard(state->mutex);
                if (job->stage != Stage::Pending)
                    return;
                job->stage = Stage::Running;
            }
            std::exception_ptr error;
            try {
                (*routine)();
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard guard(state->mutex);
            job->error = error;
            job->stage = Stage::Done;
            state->changed.notify_all();
        },
        Qt::QueuedConnection);

    ++m_state->waiting;
    m_state->changed.wait(lock, stop, [&] {
        return job->stage == Stage::Done || (job->stage == Stage::Pending && m_state->shutDown);
    });
    // A stop only withdraws a routine that has not started: one that runs uses fn, which lives
    // on this caller's stack, so it is waited for.
    m_state->changed.wait(lock, [&] { return job->stage != Stage::Running; });
    --m_state->waiting;
    if (job->stage != Stage::Done) {
        job->stage = Stage::Cancelled;
        return false;
    }
    if (job->error)
        std::rethrow_exception(job->error);
    return true;
}

void MainThreadDispatcher::shutdown()
{
    std::lock_guard guard(m_state->mutex);
    m_state->shutDown = true;
    m_state->changed.notify_all();
}

bool MainThreadDispatcher::isShutDown() const
{
    std::lock_guard guard(m_state->mutex);
    return m_state->shutDown;
}

int MainThreadDispatcher::waitingCallers() const
{
    std::lock_guard guard(m_state->mutex);
    return m_state->waiting;
}

MainThreadDispatcher &mainThreadDispatcher()
{
    static MainThreadDispatcher dispatcher;
    return dispatcher;
}

namespace {
// Made on the start thread before any worker can ask for it: made first by a worker, its state
// would reach the main thread only through Qt's event queue, whose locks ThreadSanitizer cannot
// see.
[[maybe_unused]] const MainThreadDispatcher &g_dispatcherAtStart = mainThreadDispatcher();
} // namespace

} // namespace frame

bool GF_IsMainThread()
{
    if (const QCoreApplication *app = QCoreApplication::instance())
        return QThread::currentThread() == app->thread();
    return std::this_thread::get_id() == g_startThread;
}

bool GF_RunOnMainThread(const std::function<void()> &fn, const std::stop_token &stop)
{
    return frame::mainThreadDispatcher().run(fn, stop);
}

void GF_ShutdownDispatcher()
{
    frame::mainThreadDispatcher().shutdown();
}
