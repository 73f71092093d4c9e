// The demo master's transfers scene played on a clock of its own: each transfer ends in its
// state, and the drag-and-drop transfer keeps running until the user stops it.
#include "platform/system/json.h"
#include "support/qtprinters.h"
#include "tools/demomaster/scene.h"

#include <QTemporaryDir>

#include <deque>
#include <gtest/gtest.h>
#include <map>

namespace {

// Runs what the scene schedules one after the other, as soon as the earlier is done.
class SteppedContext : public demomaster::SceneContext
{
public:
    void send(const QString &line) override
    {
        platform::JsonReader report;
        ASSERT_TRUE(report.parse(line)) << line.toStdString();
        const QString id = report.value(QStringLiteral("$.idfile"));
        last[id] = report.value(QStringLiteral("$.status")) + u' ' +
                   report.value(QStringLiteral("$.progress"));
    }
    void after(int, std::function<void()> fn) override { m_pending.push_back(std::move(fn)); }
    void note(const QString &) override {}
    QString dataFolder() const override { return m_folder.path() + u'/'; }

    // Plays until the scene schedules nothing more; false when it never stops.
    bool runOut()
    {
        for (int steps = 0; !m_pending.empty(); ++steps) {
            if (steps > 10000)
                return false;
            const auto next = std::move(m_pending.front());
            m_pending.pop_front();
            next();
        }
        return true;
    }

    std::map<QString, QString> last; // each transfer's last status and progress

private:
    std::deque<std::function<void()>> m_pending;
    QTemporaryDir m_folder;
};

TEST(TransferScene, TheDragAndDropTransferRunsUntilTheUserStopsIt)
{
    const demomaster::SceneInfo *info = demomaster::FindScene(QStringLiteral("transfers"));
    ASSERT_NE(info, nullptr);
    const auto scene = info->create();
    SteppedContext context;
    scene->start(context);
    ASSERT_TRUE(context.runOut());

    const std::map<QString, QString> ended{
        {"1", "COMPLETED 100"}, {"2", "COMPLETED 100"}, {"3", "FILEERROR 48"},
        {"4", "CANCELLED 36"},  {"5", "TRANSFERING 90"}, {"6", "COMPLETED 100"},
        {"7", "FILEINUSE 15"},
    };
    EXPECT_EQ(context.last, ended);

    scene->received(context, QStringLiteral(R"({"command":"ABORTDDF","idfile":"5"})"));
    EXPECT_EQ(context.last[QStringLiteral("5")], QStringLiteral("CANCELLED 90"));
}

} // namespace
