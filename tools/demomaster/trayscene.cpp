// The tray agent's scene: the master sets the tray menu, greets the user with a notification,
// asks for the proxy and the command line, and prints every menu choice that arrives.
#include "platform/system/json.h"
#include "scene.h"

namespace demomaster {

namespace {

// Plays a fixed script for the tray agent. start sends a four-entry menu built by MenuUpdate, then
// schedules a notification request and the proxy and command-line queries at 1500, 2000 and 2200
// ms. received prints only replies whose command is one of the four menu commands. The scene keeps
// no state of its own between calls.
QString MenuUpdate()
{
    platform::JsonWriter json;
    json.beginObject();
    json.add(QStringLiteral("command"), QStringLiteral("RESTICHICON"));
    // The count goes out as text, and it has to agree with the pairs the loop writes: label0 to
    // label3, each with its status.
    json.add(QStringLiteral("labels"), QStringLiteral("4"));
    const char *labels[] = {"Open Corvane Remote", "Disable unattended access", "Log out",
                            "Quit"};
    // Each label gets a status of "1"; for example, i = 2 adds label2 "Log out" and status2 "1".
    for (int i = 0; i < 4; ++i) {
        json.add(QStringLiteral("label%1").arg(i), QString::fromUtf8(labels[i]));
        json.add(QStringLiteral("status%1").arg(i), QStringLiteral("1"));
    }
    json.endObject();
    return json.text();
}

class TrayScene : public Scene
{
public:
    QString program() const override { return QStringLiteral("trayagent"); }
    QStringList switches() const override
    {
        return {QStringLiteral("-version=1.0.2"), QStringLiteral("-hellomsg=1")};
    }
    QString clientType() const override { return QStringLiteral("CLIPIPE"); }
    QString quitCommand() const override { return QStringLiteral("REQCPIPE"); }

    void start(SceneContext &context) override
    {
        context.note(QStringLiteral("tray scene: open the tray icon's menu and choose; "
                                    "send {\"command\":\"REQCPIPE\"} to end the agent"));
        context.send(MenuUpdate());
        // The lambdas capture context by reference, so the context must outlive every delay handed
        // to after.
        context.after(1500, [&context] {
            context.send(QStringLiteral(
                R"({"command":"REQTISHOW","title":"Corvane Remote","text":"Remote session started*Peer 123 456 789 is connected","iconindex":"1"})"));
        });
        context.after(2000, [&context] { context.send(QStringLiteral(R"({"command":"PROXYINFO"})")); });
        context.after(2200,
                      [&context] { context.send(QStringLiteral(R"({"command":"COMMANDLINE"})")); });
    }

    void received(SceneContext &context, const QString &line) override
    {
        platform::JsonReader message;
        // A line that does not parse is dropped without a note, just like a command outside the
        // list.
        if (!message.parse(line))
            return;
        // Built once, on the first call; any other command that arrives is ignored without a note.
        static const QStringList choices = {
            QStringLiteral("WAKEUPARC"), QStringLiteral("REQDISERVICE"),
            QStringLiteral("REQLOGOUT"), QStringLiteral("REQQUIT")};
        const QString command = message.value(QStringLiteral("$.command"));
        if (choices.contains(command))
            context.note(QStringLiteral("menu choice: ") + command);
    }
};

} // namespace

} // namespace demomaster

DEMO_SCENE(tray, "trayagent: the tray menu, a greeting and a notification, proxy and command line",
           demomaster::TrayScene)
