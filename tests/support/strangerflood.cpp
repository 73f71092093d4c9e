/*
 * Runs the connectflood program in a QProcess and reads its printed lines, gathered by output(),
 * to learn when it floods and how many connections it made.
 */
#include "support/strangerflood.h"

#include "support/qtwait.h"

StrangerFlood::~StrangerFlood()
{
    m_process.kill();
    m_process.waitForFinished();
}

bool StrangerFlood::start(const QString &pipe, int seconds, const QString &user)
{
    QStringList arguments{pipe, QString::number(seconds)};
    if (!user.isEmpty())
        arguments << user;
    m_process.start(QStringLiteral(CONNECTFLOOD_BIN), arguments);
    return m_process.waitForStarted();
}

bool StrangerFlood::waitUntilFlooding(int timeoutMs)
{
    return PumpUntil([this] { return output().contains("flooding\n"); }, timeoutMs);
}

qint64 StrangerFlood::waitForEnd(int timeoutMs)
{
    if (!PumpUntil([this] { return m_process.state() == QProcess::NotRunning; }, timeoutMs))
        return -1;
    // "flooding" (once it connected), then "<n> connections".
    const QByteArray text = output();
    const qsizetype count = text.lastIndexOf(" connections");
    // Example: "flooding\n42 connections\n" is cut to "flooding\n42", whose last line gives 42;
    // with no count line the result is -1.
    return count < 0 ? -1 : text.left(count).split('\n').last().toLongLong();
}

qint64 StrangerFlood::stop(int timeoutMs)
{
    // terminate() asks it to end, which lets it still print its count.
    m_process.terminate();
    return waitForEnd(timeoutMs);
}

QByteArray StrangerFlood::output()
{
    // Reading drains QProcess's buffers, so each call appends to m_output.
    m_output += m_process.readAllStandardOutput();
    m_output += m_process.readAllStandardError();
    return m_output;
}
