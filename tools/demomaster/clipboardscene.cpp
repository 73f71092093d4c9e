// The transfer monitor's clipboard scene: sharing is switched on, every copy made on this
// desktop shows as the CLIPCHANGETXT or CLIPCHANGE line the monitor sends, and a text from the
// remote side is put on the clipboard, ready to paste (and not sent back).
#include "platform/system/json.h"
#include "scene.h"

namespace demomaster {

namespace {

constexpr int kRemoteTextAfterMs = 3000;

QString Command(const QString &command, const QString &member, const QString &value)
{
    platform::JsonWriter json;
    json.beginObject();
    json.add(QStringLiteral("command"), command);
    json.add(member, value);
    json.endObject();
    return json.text();
}

class ClipboardScene : public Scene
{
public:
    QString program() const override { return QStringLiteral("transfermon"); }
    QStringList switches() const override { return {QStringLiteral("-shareclipboard=1")}; }
    QString clientType() const override { return QStringLiteral("CLIXFR"); }

    void start(SceneContext &context) override
    {
        context.send(
            Command(QStringLiteral("SETSHCLIP"), QStringLiteral("share"), QStringLiteral("1")));
        context.note(QStringLiteral("clipboard scene: copy text or files on this desktop; the "
                                    "monitor's CLIPCHANGETXT and CLIPCHANGE lines show below"));
        context.after(kRemoteTextAfterMs, [&context] {
            context.send(Command(QStringLiteral("SETCLIP"), QStringLiteral("txt"),
                                 QStringLiteral("Text copied on the remote computer")));
            context.note(QStringLiteral("the remote side's text is on the clipboard: paste it "
                                        "anywhere (it is not sent back); "
                                        R"(type {"command":"SETSHCLIP","share":"0"} to stop )"
                                        "sharing"));
        });
    }

    void received(SceneContext &context, const QString &line) override
    {
        platform::JsonReader message;
        if (!message.parse(line))
            return;
        const platform::JsonValue files = message.root().member("files");
        if (files.isArray())
            context.note(QStringLiteral("the user copied %1 file(s)").arg(files.childCount()));
        else if (message.root().member("txt"))
            context.note(QStringLiteral("the user copied a text"));
    }
};

} // namespace

} // namespace demomaster

DEMO_SCENE(clipboard, "the clipboard shared with the master both ways (transfermon)",
           demomaster::ClipboardScene)
