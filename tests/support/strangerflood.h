#pragma once
// The connection flood of support/connectflood run for a test or a benchmark: a process that
// connects to a pipe and hangs up in a loop until its time is up or it is stopped, and then tells
// how many connections it made. Waits pump this thread's event loop, so a server of this thread
// keeps taking connections meanwhile. Test thread only; the destructor ends the process.

#include <QByteArray>
#include <QProcess>
#include <QString>

class StrangerFlood
{
public:
    StrangerFlood() = default;
    ~StrangerFlood();
    StrangerFlood(const StrangerFlood &) = delete;
    StrangerFlood &operator=(const StrangerFlood &) = delete;

    // Starts flooding pipe for at most seconds, as user when one is given (needs root); true once
    // the process runs (before its first connection).
    bool start(const QString &pipe, int seconds, const QString &user = QString());
    qint64 processId() const { return m_process.processId(); }
    // Waits until its first connection went through.
    bool waitUntilFlooding(int timeoutMs);
    // Waits for it to end by itself; the connections it made, -1 when it did not end in time.
    qint64 waitForEnd(int timeoutMs);
    // Ends it now; the connections it made, -1 when it did not end in time.
    qint64 stop(int timeoutMs);
    // What it printed and wrote as errors, for a failure's message.
    QByteArray output();

private:
    QProcess m_process;
    QByteArray m_output;
};
