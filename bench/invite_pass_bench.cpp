// The inbox's refresh pass with 1,000 invitations that the master lists again before every pass
// (so every row's time left changes): the main thread's time per pass, the visible part of the
// window painted (the budget is the 200 ms between passes), beside Qt's item model and list view
// refreshing the same texts of 1,000 items and painting; and the master's INVITELIST of the
// 1,000 (each code decrypted). Offscreen platform.
#include "benchreport.h"
#include "foundation/datetime.h"
#include "foundation/langtable.h"
#include "foundation/strutils.h"
#include "frame/framevars.h"
#include "frame/windowhelpers.h"
#include "invitedesk/invitequeue.h"
#include "invitedesk/mainform.h"
#include "support/invitelist.h"
#include "support/scopedenv.h"
#include "tools/invitecodes/invitecodes.h"
#include "tools/invitecodes/passphrasefile.h"

#include <QApplication>
#include <QListView>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kInvites = 1000;
const QString kPhrase = QStringLiteral("bench-phrase-01234");

invitedesk::TFmain *g_form = nullptr;
// INVITELIST lines, as the pipe hands them on, whose times differ; used in turn.
QList<QByteArray> g_lists;

QString ListLine(int round)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<TestInvite> invites;
    for (int i = 0; i < kInvites; ++i)
        invites.append({QStringLiteral("inv-") + QString::number(i),
                        invitecodes::MakeCode(now.addSecs(3600 + i * 60 + round * 61), kPhrase),
                        QStringLiteral("Invitation note %1").arg(i), QString::number(100000000 + i),
                        now.toString(Qt::ISODate)});
    return InviteListLine(invites);
}

void BM_Pass(benchmark::State &state)
{
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_form->masterLink().dataIn(g_lists[round++ % g_lists.size()], true);
        state.ResumeTiming();
        g_form->RunRefreshPass();
        g_form->repaint();
    }
    state.counters["invitations"] = kInvites;
}
BENCHMARK(BM_Pass)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The reference: Qt's item model holding 1,000 items whose four texts are made the same way
// from the same queue (translated, the id grouped, the expiry's date made once an item, the time
// left of the latest list), the view painted.
void BM_QtItemModel(benchmark::State &state)
{
    QStandardItemModel model;
    QStringList dates;
    for (const invitedesk::TInviteInQueue &entry : invitedesk::GV_InviteQueue.entries()) {
        model.appendRow(new QStandardItem(QStringLiteral("row")));
        dates << DTF_DateTimeToLocaleStr(entry.dtScad());
    }
    QListView view;
    view.setModel(&model);
    view.resize(498, 201);
    view.show();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_form->masterLink().dataIn(g_lists[round++ % g_lists.size()], true);
        state.ResumeTiming();
        const std::vector<invitedesk::TInviteInQueue> entries =
            invitedesk::GV_InviteQueue.entries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const invitedesk::TInviteInQueue &entry = entries[i];
            QStandardItem *item = model.item(int(i));
            item->setText(LF_TradStr(QStringLiteral("Connection invitation")));
            item->setToolTip(LF_TradStr(QStringLiteral("from")) + u' ' +
                             SF_FormatCode(entry.remoteIdFrom()));
            item->setData(LF_TradStr(QStringLiteral("Expiration")) + u' ' + dates[qsizetype(i)] +
                              QStringLiteral(" (in ") + entry.timeLeft() + u')',
                          Qt::UserRole);
            item->setStatusTip(LF_TradStr(QStringLiteral("Open remote connection")));
        }
        view.repaint();
    }
}
BENCHMARK(BM_QtItemModel)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_InviteList(benchmark::State &state)
{
    int round = 0;
    for (auto _ : state)
        g_form->masterLink().dataIn(g_lists[round++ % g_lists.size()], true);
}
BENCHMARK(BM_InviteList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

// The offscreen platform warns on every raise; the figures are what this prints.
void Quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

int main(int argc, char **argv)
{
    qInstallMessageHandler(Quiet);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir data;
    ScopedEnv programData("PROGRAMDATA", data.path().toUtf8() + '/');
    if (!invitecodes::WritePassPhraseFile(data.path() + u'/',
                                          {{QStringLiteral("invitation"), kPhrase}}))
        return 1;
    int qtArgc = 1;
    char name[] = "invite_pass_bench";
    char *qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setQuitOnLastWindowClosed(false);
    for (int round = 0; round < 4; ++round)
        g_lists << ListLine(round).toUtf8();

    auto form = std::make_unique<invitedesk::TFmain>();
    g_form = form.get();
    GF_SetMainForm(g_form);
    g_form->show();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintComparison(
        "refresh pass, 1,000 invitations listed again, window painted",
        reporter.seconds("BM_Pass") * 1e3,
        "Qt's item model and list view, the same texts made and set on 1,000 items, painted",
        reporter.seconds("BM_QtItemModel") * 1e3, "ms", "well within the 200 ms between passes");
    std::printf("INVITELIST of 1,000 invitations, each code decrypted: %.4g ms\n",
                reporter.seconds("BM_InviteList") * 1e3);

    GF_SetMainForm(nullptr);
    AppClosing = true;
    form.reset();
    invitedesk::GV_InviteQueue.clear();
    return 0;
}
