#pragma once
// The master's commands to the tray agent, one handler each, looked up by the exact command
// name in the order the agent tests them; any other command is ignored. A handler that fails
// is logged and the rest of its line dropped. Main thread (where the master link delivers).

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform {
class JsonReader;
}

namespace trayagent {

class TFmain;

// False when the command is not one of the agent's.
bool HandleTrayCommand(TFmain &form, const QString &command, const platform::JsonReader &json);

// The pieces of the commands that need no form.
// REQTISHOW's text: every "*" a line break (CR LF).
QString BalloonText(const QString &text);
// RESTICHICON's lists: for i below "labels", each "label<i>" present in order, with its
// "status<i>" (0 when missing or not a number). Only the members the message holds are read.
struct MenuUpdate
{
    QStringList captions;
    QList<int> statuses;
};
MenuUpdate ReadMenuUpdate(const platform::JsonReader &json);
// OPENURL's rule: an http or https address with a host. Empty when the address may be opened,
// else why not (never the address itself, which may carry a token).
QString WebAddressRefusal(const QUrl &url);

} // namespace trayagent
