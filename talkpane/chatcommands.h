#pragma once
// The master's commands to the chat window, one handler each, looked up by the exact command
// name; any other command is ignored. Main thread.

#include <QString>

namespace platform {
class JsonReader;
}

namespace talkpane {

class TFmain;

// False when the command is not one of the chat window's.
bool HandleChatCommand(TFmain &form, const QString &command, const platform::JsonReader &json);

} // namespace talkpane
