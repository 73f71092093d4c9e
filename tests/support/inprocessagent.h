#pragma once
// A clipboard agent inside the test program, connected to the monitor's agent pipe: raw writes
// out, whole JSON objects in. Waits pump the event loop. Test thread only.

#include "platform/ipc/jsonobjectframer.h"
#include "platform/ipc/localpipe.h"

#include <QStringList>

class InProcessAgent
{
public:
    explicit InProcessAgent(const QString &pipeName);

    bool connect() { return m_pipe.connectToServer(); }
    // One write of the text as it is.
    void send(const QString &text) { m_pipe.write(text.toUtf8()); }
    // One write that the monitor has read before this returns: it arrives on its own.
    bool sendAlone(const QString &text);
    // The count-th message received (from 1), after waiting for it; empty when none came.
    QString message(int count);
    // Waits until the monitor has closed the connection.
    bool gone();
    // True when, after a short while for the monitor to act, the connection is still open and
    // no message beyond the count-th has come.
    bool quietAfter(int count);

    static QString IAmThis(const QString &peer, const QString &app = QStringLiteral("ClipAgent"));

    QStringList received;

private:
    platform::PipeClient m_pipe;
    platform::JsonObjectFramer m_framer;
};
