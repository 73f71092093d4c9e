#pragma once
// The chat's messages on the master pipe: building SENDCHATMSG and WAKEUPME, reading the message
// of RECEIVECHATMSG, and the time stamps they carry. Pure functions.

#include "talkpane/chatmodel.h"

namespace platform {
class JsonReader;
class JsonWriter;
} // namespace platform

namespace talkpane {

// 2024-03-05T14:07:09.123Z: the wall-clock time written unchanged, followed by Z.
QString ChatIsoTime(const QDateTime &wallClock);
// An ISO 8601 time as UTC wall-clock time (a Z keeps its digits); the zero time when unreadable.
QDateTime ParseChatIsoTime(const QString &text);

// The participants a message goes to, in list order: everyone but this computer (exact match).
QStringList ChatReceivers(const QStringList &participants, const QString &localPeerId);

// The members of the SENDCHATMSG object for one copy of cm (its ReceiverPeer names the
// receiver), "command" first; the caller opens and closes the root object.
void BuildSendChatMsg(platform::JsonWriter &json, const TChatMessage &cm);
// The members of WAKEUPME.
void BuildWakeUpMe(platform::JsonWriter &json, quint64 windowHandle);

// The msgtopeer of a RECEIVECHATMSG: each member read only when present.
TChatMessage ReadReceivedChatMsg(const platform::JsonReader &json);

} // namespace talkpane
