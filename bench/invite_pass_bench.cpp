// The inbox with 1,000 and with 10,000 invitations, each beside a bare Qt program doing the same
// work in the same run (offscreen platform):
// - the refresh pass when the master lists every invitation again before it (so every row's
//   time left changes): the main thread's time per pass, the visible part of the window painted
//   (the budget is the 200 ms between passes), beside Qt's item model and list view refreshing
//   the same texts of as many items and painting;
// - "Clear list": the pass that removes every row, beside Qt's item model removing as many;
// - the master's INVITELIST, every code decrypted, into an empty queue and listed again, beside
//   the same list read with QJsonDocument into a vector keyed by a QHash.
#include "benchreport.h"
#include "foundation/datetime.h"
#include "foundation/decryption.h"
#include "foundation/langtable.h"
#include "foundation/passphrases.h"
#include "foundation/strutils.h"
#include "frame/framevars.h"
#include "frame/windowhelpers.h"
#include "invitedesk/expiry.h"
#include "invitedesk/invitequeue.h"
#include "invitedesk/mainform.h"
#include "support/invitelist.h"
#include "support/scopedenv.h"
#include "tools/invitecodes/invitecodes.h"
#include "tools/invitecodes/passphrasefile.h"

#include <QApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kSizes[] = {1000, 10000};
constexpr int kRounds = 4;
const QString kPhrase = QStringLiteral("bench-phrase-01234");

invitedesk::TFmain *g_form = nullptr;
// By size: INVITELIST lines, as the pipe hands them on, whose times differ; used in turn.
std::map<int, QList<QByteArray>> g_lists;

QByteArray ListLine(int invites, int round)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<TestInvite> list;
    for (int i = 0; i < invites; ++i)
        list.append({QStringLiteral("inv-") + QString::number(i),
                     invitecodes::MakeCode(now.addSecs(3600 + i * 60 + round * 61), kPhrase),
                     QStringLiteral("Invitation note %1").arg(i), QString::number(100000000 + i),
                     now.toString(Qt::ISODate)});
    return InviteListLine(list).toUtf8();
}

const QByteArray &List(int invites, int round)
{
    const QList<QByteArray> &lists = g_lists[invites];
    return lists[round % lists.size()];
}

void Empty()
{
    invitedesk::GV_InviteQueue.clear();
    g_form->RemoveAllFrame();
}

// The queue and the window hold exactly the invitations of a list of that size.
void Fill(int invites)
{
    if (invitedesk::GV_InviteQueue.count() == invites)
        return;
    Empty();
    g_form->masterLink().dataIn(List(invites, 0), true);
    g_form->RunRefreshPass();
}

// In milliseconds, the median of five runs.
void Timed(benchmark::internal::Benchmark *bench)
{
    bench->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

// Argument: the size.
void BySize(benchmark::internal::Benchmark *bench)
{
    for (const int size : kSizes)
        bench->Arg(size);
    Timed(bench);
}

// Arguments: the size, and 1 to list into an empty queue (every invitation new), 0 to list the
// same invitations again.
void InviteListArgs(benchmark::internal::Benchmark *bench)
{
    for (const int size : kSizes)
        for (const int fresh : {1, 0})
            bench->Args({size, fresh});
    Timed(bench);
}

void BM_Pass(benchmark::State &state)
{
    const int invites = int(state.range(0));
    Fill(invites);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_form->masterLink().dataIn(List(invites, round++), true);
        state.ResumeTiming();
        g_form->RunRefreshPass();
        g_form->repaint();
    }
}
BENCHMARK(BM_Pass)->Apply(BySize);

// The reference of the pass: Qt's item model holding as many items, whose four texts are made
// the same way from the same queue (translated, the id grouped, the expiry's date made once an
// item, the time left of the latest list), the view painted.
void BM_QtItemModel(benchmark::State &state)
{
    const int invites = int(state.range(0));
    Fill(invites);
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
        g_form->masterLink().dataIn(List(invites, round++), true);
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
BENCHMARK(BM_QtItemModel)->Apply(BySize);

// "Clear list": every invitation marked, the pass that removes every row, the window painted.
void BM_ClearList(benchmark::State &state)
{
    const int invites = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Fill(invites);
        state.ResumeTiming();
        invitedesk::GV_InviteQueue.MarkAllToRemove();
        g_form->RunRefreshPass();
        g_form->repaint();
    }
}
BENCHMARK(BM_ClearList)->Apply(BySize);

// Its reference: Qt's item model and list view with as many items, each removed, the view
// painted.
void BM_QtClearList(benchmark::State &state)
{
    const int invites = int(state.range(0));
    QStandardItemModel model;
    QListView view;
    view.setModel(&model);
    view.resize(498, 201);
    view.show();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < invites; ++i)
            model.appendRow(new QStandardItem(QStringLiteral("row")));
        state.ResumeTiming();
        for (int i = invites - 1; i >= 0; --i)
            model.removeRow(i);
        view.repaint();
    }
}
BENCHMARK(BM_QtClearList)->Apply(BySize);

void BM_InviteList(benchmark::State &state)
{
    const int invites = int(state.range(0));
    const bool fresh = state.range(1) != 0;
    Fill(invites);
    int round = 0;
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            Empty();
            state.ResumeTiming();
        }
        g_form->masterLink().dataIn(List(invites, round++), true);
    }
    // The next benchmark finds the queue as Fill left it.
    Empty();
}
BENCHMARK(BM_InviteList)->Apply(InviteListArgs);

// The reference of INVITELIST: the same line read with QJsonDocument, the same five members of
// each invitation, the pass phrase read once, each code decrypted and its expiry made by the
// same helpers, and each invitation refreshed or appended in a vector found through a QHash.
struct TQtInvite
{
    QString id;
    QString code;
    QString note;
    QString remoteIdFrom;
    QString arrivalDate;
    invitedesk::TInviteExpiry expiry;
};

struct TQtInviteTable
{
    QHash<QString, std::size_t> index;
    std::vector<TQtInvite> rows;
};

void QtInviteList(const QByteArray &line, TQtInviteTable &table)
{
    const QJsonArray invites =
        QJsonDocument::fromJson(line).object().value(QLatin1String("invites")).toArray();
    const std::optional<QString> phrase =
        GF_ReadPassPhrase(QLatin1String(kInvitationPassPhraseKey));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QJsonValue &value : invites) {
        const QJsonObject invite = value.toObject();
        TQtInvite row{invite.value(QLatin1String("id")).toString(),
                      invite.value(QLatin1String("code")).toString(),
                      invite.value(QLatin1String("note")).toString(),
                      invite.value(QLatin1String("remoteIdFrom")).toString(),
                      invite.value(QLatin1String("arrivalDate")).toString(),
                      {}};
        row.expiry = invitedesk::ExpiryOfPlainCode(
            phrase ? DecryptStringSafe(row.code, *phrase) : QString(), now);
        const auto known = table.index.constFind(row.id);
        if (known != table.index.cend()) {
            TQtInvite &old = table.rows[*known];
            old.expiry.timeLeft = row.expiry.timeLeft;
            old.expiry.hoursLeft = row.expiry.hoursLeft;
        } else {
            table.index.insert(row.id, table.rows.size());
            table.rows.push_back(std::move(row));
        }
    }
}

void BM_QtInviteList(benchmark::State &state)
{
    const int invites = int(state.range(0));
    const bool fresh = state.range(1) != 0;
    TQtInviteTable table;
    QtInviteList(List(invites, 0), table);
    int round = 0;
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            table = {};
            state.ResumeTiming();
        }
        QtInviteList(List(invites, round++), table);
    }
}
BENCHMARK(BM_QtInviteList)->Apply(InviteListArgs);

// "BM_Name/1000" and the like.
std::string Name(const char *bench, int size, const char *more = "")
{
    return std::string(bench) + '/' + std::to_string(size) + more;
}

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
    for (const int size : kSizes)
        for (int round = 0; round < kRounds; ++round)
            g_lists[size] << ListLine(size, round);

    auto form = std::make_unique<invitedesk::TFmain>();
    g_form = form.get();
    GF_SetMainForm(g_form);
    g_form->show();

    MedianReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;
    for (const int size : kSizes) {
        const std::string pass =
            "refresh pass, " + std::to_string(size) + " invitations listed again, window painted";
        const std::string passRef = "Qt's item model and list view, the same texts made and set "
                                    "on as many items, painted";
        PrintComparison(pass.c_str(), reporter.seconds(Name("BM_Pass", size)) * 1e3,
                        passRef.c_str(), reporter.seconds(Name("BM_QtItemModel", size)) * 1e3, "ms",
                        "well within the 200 ms between passes");
        const std::string clear = "\"Clear list\" of " + std::to_string(size) +
                                  " invitations, every row removed, painted";
        PrintComparison(clear.c_str(), reporter.seconds(Name("BM_ClearList", size)) * 1e3,
                        "Qt's item model and list view, as many items each removed, painted",
                        reporter.seconds(Name("BM_QtClearList", size)) * 1e3, "ms",
                        "well within the 200 ms between passes");
        for (const char *fresh : {"/1", "/0"}) {
            const std::string what = "INVITELIST of " + std::to_string(size) +
                                     (fresh[1] == '1' ? " new invitations" : " listed again") +
                                     ", each code decrypted";
            PrintComparison(
                what.c_str(), reporter.seconds(Name("BM_InviteList", size, fresh)) * 1e3,
                "the same list read with QJsonDocument into a vector keyed by a QHash",
                reporter.seconds(Name("BM_QtInviteList", size, fresh)) * 1e3, "ms", "about 1");
        }
    }

    GF_SetMainForm(nullptr);
    AppClosing = true;
    form.reset();
    invitedesk::GV_InviteQueue.clear();
    return 0;
}
