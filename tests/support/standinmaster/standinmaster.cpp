// A master in a process of its own, for the end-to-end tests that end the master (never
// shipped): it serves the master pipe "clientremotepipeipworks<its pid>" and prints to its
// standard output "ready" once it listens, then every line a program sends it, one a line. It
// sends nothing. It ends when killed, and by itself after two minutes at the latest.
#include "platform/ipc/localpipe.h"
#include "platform/system/utf8.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kLifetimeMs = 120000;

void Print(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    platform::PipeServer server;
    QObject::connect(&server, &platform::PipeServer::dataIn,
                     [](int, const QByteArray &bytes, bool) { Print(bytes); });
    QString error;
    if (!server.listen(QStringLiteral("clientremotepipeipworks%1").arg(::getpid()), &error)) {
        std::fprintf(stderr, "standinmaster: %s\n", qPrintable(error));
        return 1;
    }
    Print("ready");
    QTimer::singleShot(kLifetimeMs, &app, &QCoreApplication::quit);
    return app.exec();
}
