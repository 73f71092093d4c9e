// The transfer monitor's scene: several transfers that progress at their own speed; three
// complete (one of them after waiting in the queue), one fails, one is cancelled, one finds its
// file in use, and a drag-and-drop transfer climbs to 90 % and runs there until the user stops
// it with the row's button.
#include "platform/system/json.h"
#include "scene.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace demomaster {

namespace {

constexpr int kStepMs = 300;

struct Plan
{
    const char *id;
    const char *file;
    std::int64_t size;
    const char *operation;
    int startStep;   // first report (waiting)
    int runStep;     // first step of progress
    int perStep;     // percent a step
    int endAt;       // progress at which the end status comes
    const char *end; // "COMPLETED", "FILEERROR", "CANCELLED", "FILEINUSE"; none: it stays
                     // running at endAt until the user stops it
    bool dragDrop;
};

// One transfer's plan and what has been sent of it.
struct DemoTransfer
{
    Plan plan;
    int progress = 0;
    QString status;
    bool done = false;

    // Reports no more until the user stops it.
    bool holding() const { return !plan.end && progress >= plan.endAt; }
    // Nothing more to send on its own.
    bool settled() const { return done || holding(); }
};

class TransferScene : public Scene
{
public:
    QString program() const override { return QStringLiteral("transfermon"); }
    QStringList switches() const override { return {QStringLiteral("-shareclipboard=0")}; }
    QString clientType() const override { return QStringLiteral("CLIXFR"); }

    void start(SceneContext &context) override
    {
        m_folder = context.dataFolder() + QStringLiteral("Downloads/");
        QDir().mkpath(m_folder);
        context.note(QStringLiteral("transfers scene: files land in ") + m_folder);
        step(context);
    }

    void received(SceneContext &context, const QString &line) override
    {
        platform::JsonReader message;
        if (!message.parse(line) ||
            message.value(QStringLiteral("$.command")) != QStringLiteral("ABORTDDF")) {
            return;
        }
        const QString id = message.value(QStringLiteral("$.idfile"));
        for (DemoTransfer &t : m_transfers) {
            if (QString::fromLatin1(t.plan.id) == id && !t.done) {
                context.note(QStringLiteral("the user stopped transfer ") + id);
                finish(context, t, QStringLiteral("CANCELLED"));
            }
        }
    }

private:
    void step(SceneContext &context)
    {
        for (DemoTransfer &t : m_transfers) {
            if (t.settled() || m_step < t.plan.startStep) {
                continue;
            }
            if (m_step < t.plan.runStep) {
                if (t.status.isEmpty()) {
                    report(context, t, QStringLiteral("WAITING"));
                }
                continue;
            }
            t.progress = std::min(t.plan.endAt, t.progress + t.plan.perStep);
            if (t.progress == t.plan.endAt && t.plan.end) {
                if (QString::fromLatin1(t.plan.end) == QStringLiteral("COMPLETED") &&
                    t.status != QStringLiteral("VERIFING")) {
                    report(context, t, QStringLiteral("VERIFING"));
                    continue;
                }
                finish(context, t, QString::fromLatin1(t.plan.end));
                continue;
            }
            report(context, t, QStringLiteral("TRANSFERING"));
        }
        // Once the four that end early have ended, every state is on screen.
        if (!m_snapshotNoted && std::all_of(m_transfers.begin() + 1, m_transfers.begin() + 5,
                                            [](const DemoTransfer &t) { return t.done; })) {
            m_snapshotNoted = true;
            context.note(QStringLiteral("snapshot: completed, failed, cancelled, in-use, "
                                        "running, waiting and drag-and-drop transfers shown"));
        }
        ++m_step;
        if (std::all_of(m_transfers.begin(), m_transfers.end(),
                        [](const DemoTransfer &t) { return t.settled(); })) {
            context.note(QStringLiteral("scene done: type JSON lines to send, Ctrl+C to end"));
            return;
        }
        context.after(kStepMs, [this, &context] { step(context); });
    }

    void finish(SceneContext &context, DemoTransfer &t, const QString &status)
    {
        if (status == QStringLiteral("COMPLETED")) {
            // A real file, so that the row's folder button has something to show.
            QFile file(path(t));
            if (file.open(QIODevice::WriteOnly)) {
                file.write("demo\n");
            }
        }
        t.done = true;
        report(context, t, status);
    }

    QString path(const DemoTransfer &t) const
    {
        return m_folder + QString::fromLatin1(t.plan.file);
    }

    void report(SceneContext &context, DemoTransfer &t, const QString &status)
    {
        t.status = status;
        platform::JsonWriter w;
        w.beginObject();
        w.add(QStringLiteral("command"), QStringLiteral("FILETRANS"));
        w.add(QStringLiteral("idfile"), QString::fromLatin1(t.plan.id));
        w.add(QStringLiteral("filename"), path(t));
        w.add(QStringLiteral("destination"), m_folder);
        w.add(QStringLiteral("progress"), QString::number(t.progress));
        w.add(QStringLiteral("control"), QStringLiteral("c1"));
        w.add(QStringLiteral("operation"), QString::fromLatin1(t.plan.operation));
        w.add(QStringLiteral("status"), status);
        w.add(QStringLiteral("filesize"), QString::number(t.plan.size));
        w.add(QStringLiteral("OnClipboard"), QStringLiteral("0"));
        w.add(QStringLiteral("DragDropFile"),
              t.plan.dragDrop ? QStringLiteral("1") : QStringLiteral("0"));
        w.endObject();
        context.send(w.text());
    }

    static std::vector<DemoTransfer> Transfers(std::initializer_list<Plan> plans)
    {
        std::vector<DemoTransfer> transfers;
        for (const Plan &plan : plans) {
            transfers.push_back(DemoTransfer{plan, 0, QString(), false});
        }
        return transfers;
    }

    std::vector<DemoTransfer> m_transfers = Transfers({
        // id, file, size, operation, start, run, %/step, end at, end status, drag-and-drop.
        // Started last shows on top: the running ones, then the ended ones.
        {"6", "meeting-notes.docx", 51200, "RECEIVE", 0, 40, 20, 100, "COMPLETED", false},
        {"7", "locked-budget.xlsx", 430080, "RECEIVE", 1, 2, 5, 15, "FILEINUSE", false},
        {"4", "presentation.pptx", 12582912, "SEND", 2, 3, 6, 36, "CANCELLED", false},
        {"3", "database-backup.sql", 262144000, "SEND", 3, 4, 4, 48, "FILEERROR", false},
        {"1", "report-2024.pdf", 3565158, "RECEIVE", 4, 5, 9, 100, "COMPLETED", false},
        {"5", "design-mockups.zip", 83886080, "RECEIVE", 5, 6, 2, 90, nullptr, true},
        {"2", "holiday-video.mp4", 3221225472LL, "RECEIVE", 6, 7, 1, 100, "COMPLETED", false},
    });
    QString m_folder;
    int m_step = 0;
    bool m_snapshotNoted = false;
};

} // namespace

} // namespace demomaster

DEMO_SCENE(transfers, "file transfers in every state (transfermon)", demomaster::TransferScene)
