#include "foundation/simplethread.h"

#include "foundation/writelog.h"

#include <exception>

TSimpleThread::TSimpleThread(TThreadExecuteEvent executeEvent)
    : FThread([event = std::move(executeEvent)](std::stop_token stop) { Execute(stop, event); })
{}

void TSimpleThread::WaitFor()
{
    if (FThread.joinable())
        FThread.join();
}

void TSimpleThread::Execute(std::stop_token stop, const TThreadExecuteEvent &executeEvent)
{
    if (!executeEvent)
        return;
    // Nothing may leave a thread body: std::terminate would end the program.
    try {
        executeEvent(stop);
    } catch (const std::exception &e) {
        GF_WriteLog(QStringLiteral("[TSimpleThread.Execute] ") + QString::fromUtf8(e.what()), true);
    } catch (...) {
        GF_WriteLog(QStringLiteral("[TSimpleThread.Execute] unknown exception"), true);
    }
}
