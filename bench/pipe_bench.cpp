// Messages per second from the fake master through the master pipe: the link's whole path (pipe
// read, line framing, reassembly, JSON parse and the transfer monitor's command table handling a
// FILETRANS) beside a bare socket read of the same bytes, which is the most any reader could do.
// The fake master writes a batch of lines in one write and the loop turns until the reader has
// had them all.
#include "frame/masterlink.h"
#include "support/fakemaster.h"
#include "transfermon/commands.h"
#include "transfermon/transferqueue.h"

#include <QCoreApplication>
#include <QLocalSocket>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <unistd.h>

namespace {

constexpr int kBatch = 256;

const QString kLine = QStringLiteral(
    R"({"command":"FILETRANS","idfile":"12","filename":"/home/user1/Documents/report 2026.pdf",)"
    R"("destination":"/home/user1/Downloads","progress":"35","control":"c1",)"
    R"("operation":"RECEIVE","status":"TRANSFERING","filesize":"2048000","OnClipboard":"0",)"
    R"("DragDropFile":"0"})");

// Messages per second of each reader's last run.
double g_bareRate = 0;
double g_linkRate = 0;

// The window as the commands see it: always shown, so a report changes nothing on screen.
class ShownWindow : public transfermon::ICommandHost
{
public:
    void BringAppToFront() override {}
    void HideApp() override {}
    bool IsAppVisible() const override { return true; }
    void ControlDisconnect(const QString &) override {}
};

void pumpUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Runs the batches of one reader and keeps its rate.
template <typename Received>
void runBatches(benchmark::State &state, FakeMaster &master, Received received, double &rate)
{
    const QStringList batch(kBatch, kLine);
    std::int64_t messages = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const std::int64_t target = received() + kBatch;
        if (!master.sendLines(batch)) {
            state.SkipWithError("the fake master could not send");
            return;
        }
        pumpUntil([&] { return received() >= target; });
        messages += kBatch;
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    state.SetItemsProcessed(messages);
    state.SetBytesProcessed(messages * (kLine.toUtf8().size() + 2));
    rate = spent.count() > 0 ? double(messages) / spent.count() : 0;
}

void BM_BareSocketRead(benchmark::State &state)
{
    FakeMaster master;
    if (!master.listen()) {
        state.SkipWithError("the fake master cannot listen");
        return;
    }
    QLocalSocket reader;
    reader.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    reader.setServerName(master.pipeName());
    reader.connectToServer();
    if (!reader.waitForConnected(2000) || !master.waitForConnection()) {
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
    FakeMaster master;
    if (!master.listen()) {
        state.SkipWithError("the fake master cannot listen");
        return;
    }
    const std::int32_t pid = std::int32_t(master.masterPid());
    frame::MasterLinkConfig config = frame::MasterLinkConfig::transfermon();
    config.masterPid = &pid;
    frame::MasterLink link(config);

    ShownWindow window;
    std::mutex queueLock;
    transfermon::TFileQueue queue(queueLock);
    transfermon::TMasterCommands commands(window, queue);
    std::int64_t handled = 0;
    QObject::connect(&link, &frame::MasterLink::commandReceived,
                     [&](const QString &command, const platform::JsonReader &message) {
                         if (commands.Dispatch(command, message))
                             ++handled;
                     });
    if (!link.ConnectToMasterPipe() || !master.waitForConnection() || !master.readLine()) {
        state.SkipWithError("no connection");
        return;
    }
    runBatches(
        state, master, [&] { return handled; }, g_linkRate);
    if (queue.size() != 1)
        state.SkipWithError("the reports did not reach the transfer queue");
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
