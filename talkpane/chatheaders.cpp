/*
 * Builds the header texts placed above chat messages from a caller-supplied time, clock and
 * locale. ChatMessageHeader compares the last rendered sender and time text with the new message
 * and chooses between the sender-and-time header, the bare time header and none.
 */
#include "talkpane/chatheaders.h"

#include "foundation/strutils.h"

namespace talkpane {

QString ChatTimeText(const QDateTime &time, const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // The C locale's short format carries seconds; a chat header shows hours and minutes.
    if (format.contains(u's'))
        format = QStringLiteral("HH:mm");
    return locale.toString(time.time(), format);
}

QString ChatDayHeader(const QDateTime &time, const QDateTime &now, const QLocale &locale)
{
    // Dates alone are compared, so a message from 23:59 yesterday gets no day header at all.
    if (time.date() != now.date())
        return {};
    const QString underline = QStringLiteral("_________");
    return underline + QStringLiteral("  ") +
           locale.toString(time.date(), QStringLiteral("ddd d MMMM")) + QStringLiteral("  ") +
           underline;
}

TLogLine GetSenderTimeHeader(const QString &senderPeer, const QString &localPeerId,
                             const QString &timeText)
{
    // Both ids go through SF_RemoveSpaces before comparing, so the spacing of the id does not
    // decide whether a message is the user's own.
    if (SF_RemoveSpaces(senderPeer) == SF_RemoveSpaces(localPeerId)) {
        const QString own = QStringLiteral("me - ") + timeText + QStringLiteral(" - ");
        return {own, own};
    }
    const QString sender = SF_FormatCode(senderPeer);
    const QString after = QStringLiteral(" - ") + timeText + QStringLiteral(" -");
    // kept holds the formatted id as is; shown wraps it with SF_Isolated, so only the on-screen
    // form carries the marks.
    return {sender + after, SF_Isolated(sender) + after};
}

TLogLine GetTimeHeader(const QString &timeText)
{
    const QString own = QStringLiteral(" - ") + timeText + QStringLiteral(" - ");
    return {own, own};
}

TLogLine ChatMessageHeader(const TLastMessageState &last, const QString &senderPeer,
                           const QString &localPeerId, const QString &timeText)
{
    // The sender is compared exactly, unlike the own-id check; the time is compared as text, so a
    // new minute such as 14:07 after 14:06 yields a time header.
    if (last.lastUser != senderPeer)
        return GetSenderTimeHeader(senderPeer, localPeerId, timeText);
    if (last.lastTime != timeText)
        return GetTimeHeader(timeText);
    return {};
}

} // namespace talkpane
