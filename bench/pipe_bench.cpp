// Messages per second from the master through the master pipe: the link's whole path (pipe read,
// line framing, reassembly, JSON parse and dispatch of a FILETRANS to a trivial handler) beside a
// bare socket read of the same bytes, which is the most any reader could do. The master's side
// writes a batch of lines and the loop turns until the reader has had them all.
#include "frame/masterlink.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

constexpr int kBatch = 256;

const QByteArray kLine =
    R"({"command":"FILETRANS","idfile":"12","filename":"/home/user1/Documents/report 2026.pdf",)"
    R"("destination":"/home/user1/Downloads","progress":"35","control":"c1",)"
    R"("operation":"RECEIVE","status":"TRANSFERING","filesize":"2048000","OnClipboard":"0",)"
    R"("DragDropFile":"0"})"
    "\r\n";

// Messages per second of each reader's last run.
double g_bareRate = 0;
double g_linkRate = 0;

// The master's end: a server on the master pipe name of this process.
class MasterEnd
{
public:
    explicit MasterEnd(std::int32_t pid)
    {
        m_server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
        m_server.listen(frame::MasterLink::pipeNameFor(pid));
        m_batch.reserve(kLine.size() * kBatch);
        for (int i = 0; i < kBatch; ++i)
            m_batch += kLine;
    }
    bool accept()
    {
        m_server.waitForNewConnection(2000);
        m_peer = m_server.nextPendingConnection();
        return m_peer != nullptr;
    }
    void sendBatch()
    {
        m_peer->write(m_batch);
        m_peer->flush();
    }

private:
    QLocalServer m_server;
    QLocalSocket *m_peer = nullptr;
    QByteArray m_batch;
};

void pumpUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Runs the batches of one reader and keeps its rate.
template <typename Received>
void runBatches(benchmark::State &state, MasterEnd &master, Received received, double &rate)
{
    std::int64_t messages = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const std::int64_t target = received() + kBatch;
        master.sendBatch();
        pumpUntil([&] { return received() >= target; });
        messages += kBatch;
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    state.SetItemsProcessed(messages);
    state.SetBytesProcessed(messages * kLine.size());
    rate = spent.count() > 0 ? double(messages) / spent.count() : 0;
}

void BM_BareSocketRead(benchmark::State &state)
{
    const std::int32_t pid = std::int32_t(::getpid());
    MasterEnd master(pid);
    QLocalSocket reader;
    reader.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    reader.setServerName(frame::MasterLink::pipeNameFor(pid));
    reader.connectToServer();
    if (!reader.waitForConnected(2000) || !master.accept()) {
        state.SkipWithError("no connection");
        return;
    }
    std::int64_t lines = 0;
    QObject::connect(&reader, &QLocalSocket::readyRead,
                     [&] { lines += reader.readAll().count('\n'); });
    runBatches(
        state, master, [&] { return lines; }, g_bareRate);
}
BENCHMARK(BM_BareSocketRead)->UseRealTime();

void BM_MasterLinkDispatch(benchmark::State &state)
{
    const std::int32_t pid = std::int32_t(::getpid());
    MasterEnd master(pid);
    frame::MasterLinkConfig config = frame::MasterLinkConfig::transfermon();
    config.masterPid = &pid;
    frame::MasterLink link(config);
    std::int64_t handled = 0;
    QObject::connect(&link, &frame::MasterLink::commandReceived,
                     [&](const QString &command, const platform::JsonReader &message) {
                         if (command == QLatin1String("FILETRANS") &&
                             !message.value(QStringLiteral("$.idfile")).isEmpty())
                             ++handled;
                     });
    if (!link.ConnectToMasterPipe() || !master.accept()) {
        state.SkipWithError("no connection");
        return;
    }
    runBatches(
        state, master, [&] { return handled; }, g_linkRate);
}
BENCHMARK(BM_MasterLinkDispatch)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    int appArgc = 1;
    QCoreApplication app(appArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_bareRate > 0 && g_linkRate > 0)
        std::printf("bare socket read: %.0f msg/s, master link (read, reassembly, parse, "
                    "dispatch): %.0f msg/s, link/bare = %.3f\n",
                    g_bareRate, g_linkRate, g_linkRate / g_bareRate);
    return 0;
}
