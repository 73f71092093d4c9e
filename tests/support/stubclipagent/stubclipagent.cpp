// A stand-in for the clipboard agent, for the end-to-end tests (never shipped): started as the
// monitor starts the real one ("<monitor pid> <peer> 1 ' <logs folder> '"), it connects to the
// monitor's pipe "transfermoncb<pid>", answers WHOAREYOU with IAMTHIS for its peer, and writes
// what happens to a log a test reads:
//   <pid> args <its arguments as a JSON array>
//   <pid> connected | connect failed <why> | disconnected
//   <pid> <- <each message received>      <pid> -> <each message sent>
// The log is $CORVANE_STUBAGENT_LOG, else "stubclipagent.txt" in the logs folder it was given.
// Other settings, from the environment:
//   CORVANE_STUBAGENT_SEND  JSON objects, one a line, each sent in one write once the first
//                           INFOCLPRD has arrived
//   CORVANE_STUBAGENT_APP   the "App" of IAMTHIS (default "ClipAgent")
//   CORVANE_STUBAGENT_USER  a user to become before connecting (needs root)
// It stays after the pipe closes, so that only the monitor's end can end it, and ends by itself
// after two minutes at the latest.
#include "platform/ipc/jsonobjectframer.h"
#include "platform/ipc/localpipe.h"
#include "platform/system/json.h"
#include "platform/system/utf8.h"
#include "support/becomeuser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kLifetimeMs = 120000;

class StubAgent
{
public:
    StubAgent(QStringList arguments)
        : m_arguments(std::move(arguments))
    {
        m_pipe.setEol(QString());
        QObject::connect(&m_pipe, &platform::PipeClient::connected, [this] { log("connected"); });
        QObject::connect(&m_pipe, &platform::PipeClient::disconnected,
                         [this] { log("disconnected"); });
        QObject::connect(
            &m_pipe, &platform::PipeClient::dataIn,
            [this](const QByteArray &bytes, bool) { received(platform::decodeUtf8(bytes)); });
    }

    bool start()
    {
        const QString logs = m_arguments.value(3).trimmed();
        m_log.setFileName(qEnvironmentVariableIsSet("CORVANE_STUBAGENT_LOG")
                              ? qEnvironmentVariable("CORVANE_STUBAGENT_LOG")
                              : QDir(logs).filePath(QStringLiteral("stubclipagent.txt")));
        if (!m_log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            std::fprintf(stderr, "stubclipagent: cannot open %s\n", qPrintable(m_log.fileName()));
            return false;
        }
        platform::JsonWriter args;
        args.beginObject();
        args.beginArray(QStringLiteral("args"));
        for (const QString &argument : m_arguments)
            args.addValue(argument);
        args.endArray();
        args.endObject();
        log("args " + args.text().toUtf8());
        if (!becomeUser())
            return false;
        m_pipe.setPipeName(QStringLiteral("transfermoncb") + m_arguments.value(0));
        QString error;
        if (!m_pipe.connectToServer(&error)) {
            log("connect failed " + error.toUtf8());
            return false;
        }
        return true;
    }

private:
    bool becomeUser()
    {
        const QByteArray user = qgetenv("CORVANE_STUBAGENT_USER");
        if (user.isEmpty())
            return true;
        if (!BecomeUser(user.constData())) {
            log("cannot become " + user);
            return false;
        }
        log("became " + user);
        return true;
    }

    void received(const QString &text)
    {
        for (const QString &message : m_framer.feed(text).objects) {
            log("<- " + message.toUtf8());
            platform::JsonReader reader;
            if (!reader.parse(message))
                continue;
            const QString command = reader.value(QStringLiteral("$.command"));
            if (command == QStringLiteral("WHOAREYOU")) {
                platform::JsonWriter reply;
                reply.beginObject();
                reply.add(QStringLiteral("command"), QStringLiteral("IAMTHIS"));
                reply.add(QStringLiteral("PeerID"), m_arguments.value(1));
                reply.add(QStringLiteral("App"), qEnvironmentVariable("CORVANE_STUBAGENT_APP",
                                                                      QStringLiteral("ClipAgent")));
                reply.endObject();
                send(reply.text());
            } else if (command == QStringLiteral("INFOCLPRD") && !m_scriptSent) {
                m_scriptSent = true;
                const QStringList script =
                    qEnvironmentVariable("CORVANE_STUBAGENT_SEND").split(u'\n', Qt::SkipEmptyParts);
                for (const QString &line : script)
                    send(line);
            }
        }
    }

    void send(const QString &message)
    {
        log("-> " + message.toUtf8());
        m_pipe.write(message.toUtf8());
    }

    void log(const QByteArray &text)
    {
        m_log.write(QByteArray::number(::getpid()) + ' ' + text + '\n');
    }

    QStringList m_arguments;
    QFile m_log;
    platform::PipeClient m_pipe;
    platform::JsonObjectFramer m_framer;
    bool m_scriptSent = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    StubAgent agent(app.arguments().mid(1));
    QTimer::singleShot(kLifetimeMs, &app, [] { QCoreApplication::exit(0); });
    if (!agent.start())
        return 1;
    return QCoreApplication::exec();
}
