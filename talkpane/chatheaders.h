#pragma once
// The texts above a message: the day header, the sender-and-time header and the time header,
// and the rule that picks one from the window's last-message state. The clock and the locale come
// from the caller, so the rules can be tried on any day and in any language. Pure functions.

#include "talkpane/chatmodel.h"

#include <QLocale>

namespace talkpane {

// A line of the log as it is kept (saved, copied, searched) and as it is shown: the same text,
// with a peer's id in it set apart as an isolated run (SF_Isolated).
struct TLogLine
{
    QString kept;
    QString shown;
};

// The last rendered message or notice of the window, shared by all its rooms.
struct TLastMessageState
{
    QString lastUser;
    QString lastTime; // short-time text
    TChatMsgType lastType = TChatMsgType::RTC_MSG_SELF;
};

// Hours and minutes in the locale's short time format.
QString ChatTimeText(const QDateTime &time, const QLocale &locale);

// "_________  Tue 5 March  _________" for a message of today; empty for any other day.
QString ChatDayHeader(const QDateTime &time, const QDateTime &now, const QLocale &locale);

// "me - 14:07 - " for the user's own messages, "123 456 789 - 14:07 -" for a peer's.
TLogLine GetSenderTimeHeader(const QString &senderPeer, const QString &localPeerId,
                             const QString &timeText);
TLogLine GetTimeHeader(const QString &timeText);

// The header an own or incoming message gets: the sender header after another sender, the time
// header when the minute changed, otherwise none (empty).
TLogLine ChatMessageHeader(const TLastMessageState &last, const QString &senderPeer,
                           const QString &localPeerId, const QString &timeText);

} // namespace talkpane
