/*
 * Owns the pool's worker threads: Start adds count threads that share one body, and StopAll
 * signals every thread to terminate before joining any of them.
 */
#include "foundation/threadpool.h"

#include <algorithm>

void TPoolThreads::Start(int count, const TSimpleThread::TThreadExecuteEvent &body)
{
    // A negative count starts nothing.
    FThreads.reserve(FThreads.size() + static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        FThreads.push_back(std::make_unique<TSimpleThread>(body));
}

void TPoolThreads::StopAll()
{
    for (const auto &thread : FThreads)
        thread->Terminate();
    for (const auto &thread : FThreads)
        thread->WaitFor();
    FThreads.clear();
}
