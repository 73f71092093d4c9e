#pragma once
// What the chat window sends to the master: the user's message, one SENDCHATMSG per
// participant, and WAKEUPME. Main thread.

#include "talkpane/chatmodel.h"

#include <functional>

namespace platform {
class JsonWriter;
}

namespace talkpane {

class TChatRooms;

// Builds one message and sends it as one line under the sending rule of the master link (one
// reconnection, then the sender's "MasterPipe not connected" line); true when it went out.
using TMasterSend = std::function<bool(const QString &senderTag,
                                       const std::function<void(platform::JsonWriter &)> &build)>;

class TChatSender
{
public:
    TChatSender(TChatRooms &rooms, TMasterSend send)
        : _rooms(rooms)
        , _send(std::move(send))
    {}

    bool SendChatMSG(const TChatMessage &cm);
    bool SendMakeMeForeground(quint64 windowHandle);

    // The send button: sends the text to each participant of the selected room and shows it
    // there once it reached at least one, which is also when the input may be emptied (true).
    bool SendUserMessage(int selectedIndex, const QString &text);

private:
    TChatRooms &_rooms;
    TMasterSend _send;
};

} // namespace talkpane
