#pragma once
// The chat window's data: one message, the room description it carries and one room with its
// participants. Plain data on the main thread; nothing here touches widgets, the pipe or the log.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace talkpane {

enum class TRoomType : std::uint8_t
{
    RT_Control = 0, // the one "Controls" room, key 0
    RT_Host = 1,    // one per host peer, keys 1, 2, 3 ...
};

enum class TChatMsgType : std::uint8_t
{
    RTC_MSG_SELF = 0,
    RTC_MSG_FRIEND = 1,
    RTC_MSG_LOGIN = 2,
    RTC_MSG_LOGOUT = 3,
    RTC_MSG_ERROR = 4,
    RTC_MSG_NONE = 5,
};

// The zero of the design's date-time: 30 December 1899, midnight, local wall-clock time. A message
// whose time was never set (or could not be read) carries it.
QDateTime ZeroChatTime();

class TChatRoomInfo
{
public:
    QString OwnerAdmin;
    QDateTime StartTime = ZeroChatTime();
    QStringList Peers;

    void setPeers(const QStringList &ls) { Peers = ls; }
};

class TChatMessage
{
public:
    QString Text;
    QDateTime Time = ZeroChatTime(); // local wall-clock time
    QString SenderPeer;
    QString ReceiverPeer;
    QString Direction;
    QString ForwardMsg; // never filled; always sent empty
    TChatRoomInfo ChatRoomInfo;
};

// One room: its kind and its participants in arrival order, each id at most once (letter case
// ignored), so the first entry is the first participant still present.
class TRoomChat
{
public:
    explicit TRoomChat(TRoomType roomType)
        : _RoomType(roomType)
    {}

    TRoomType RoomType() const { return _RoomType; }
    const QStringList &Participants() const { return _participants; }

    bool HasThisPartecipant(const QString &id) const;
    bool InsertParticipant(const QString &id);
    bool RemoveParticipiant(const QString &id);

private:
    TRoomType _RoomType;
    QStringList _participants;
};

} // namespace talkpane
