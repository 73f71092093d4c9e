/*
 * Appends one message or notice to a room's log in the window's styles and updates the shared
 * last-message state. RenderChatMessage first adds today's day header if the log lacks it. It then
 * picks the header and styles by message kind: own messages right-aligned, peer messages
 * left-aligned in bold orange, and join or leave notices in green or red between blank lines. The
 * whole rendering runs as one beginUpdate/endUpdate batch.
 */
#include "talkpane/chatrender.h"

#include "talkpane/chatlog.h"

namespace talkpane {

namespace {

const QColor Orange(244, 67, 12);
const QColor Green(107, 168, 0);
const QColor Red(250, 54, 33);
const QColor Gray(128, 128, 128);

const TParagraphStyle DayHeaderStyle{Qt::AlignHCenter, 11, Qt::black, false};
const TParagraphStyle OwnHeaderStyle{Qt::AlignRight, 10, Gray, false};
const TParagraphStyle OwnTextStyle{Qt::AlignRight, 13, Qt::black, false};
const TParagraphStyle PeerHeaderStyle{Qt::AlignLeft, 10, Gray, false};
const TParagraphStyle PeerTextStyle{Qt::AlignLeft, 13, Orange, true};
const TParagraphStyle JoinStyle{Qt::AlignLeft, 11, Green, false};
const TParagraphStyle LeaveStyle{Qt::AlignLeft, 11, Red, false};

void AppendStyled(TChatLog &log, const TParagraphStyle &style, const TLogLine &line)
{
    log.setParagraphStyle(style);
    log.appendLine(line.kept, line.shown);
}

void AppendMessage(TChatLog &log, const TLogLine &header, const TParagraphStyle &headerStyle,
                   const TParagraphStyle &textStyle, const TLogLine &text)
{
    // An empty header means the same sender wrote again within the same minute.
    if (!header.kept.isEmpty())
        AppendStyled(log, headerStyle, header);
    AppendStyled(log, textStyle, text);
}

void AppendNotice(TChatLog &log, const TParagraphStyle &style, const QString &timeText,
                  const TLogLine &text)
{
    // The blank line takes the previous paragraph's style.
    log.appendLine(QString()); // in whatever style is current
    const QString time = timeText + QStringLiteral("   ");
    AppendStyled(log, style, {time + text.kept, time + text.shown});
    log.appendLine(QString());
}

} // namespace

void RenderChatMessage(TChatLog &log, const TChatMessage &msg, TChatMsgType kind,
                       TLastMessageState &state, const TRenderContext &ctx,
                       const QString &shownText)
{
    log.beginUpdate();
    const QString dayHeader = ChatDayHeader(msg.Time, ctx.now, ctx.locale);
    // The day header appears once per log: containsText finds it anywhere in the log, ignoring
    // letter case.
    if (!dayHeader.isEmpty() && !log.containsText(dayHeader)) {
        AppendStyled(log, DayHeaderStyle, {dayHeader, dayHeader});
        // A paragraph holding a single space acts as a spacer under the day header.
        log.appendLine(QStringLiteral(" "));
    }
    const QString timeText = ChatTimeText(msg.Time, ctx.locale);
    const TLogLine text{msg.Text, shownText.isEmpty() ? msg.Text : shownText};
    // A lambda, so only the two message kinds compute a header.
    const auto header = [&] {
        return ChatMessageHeader(state, msg.SenderPeer, ctx.localPeerId, timeText);
    };
    switch (kind) {
    case TChatMsgType::RTC_MSG_SELF:
        AppendMessage(log, header(), OwnHeaderStyle, OwnTextStyle, text);
        break;
    case TChatMsgType::RTC_MSG_FRIEND:
        AppendMessage(log, header(), PeerHeaderStyle, PeerTextStyle, text);
        break;
    case TChatMsgType::RTC_MSG_LOGIN:
        AppendNotice(log, JoinStyle, timeText, text);
        break;
    case TChatMsgType::RTC_MSG_LOGOUT:
        AppendNotice(log, LeaveStyle, timeText, text);
        break;
    case TChatMsgType::RTC_MSG_ERROR:
    // These kinds add nothing but a possible day header, yet they still update the state below.
    case TChatMsgType::RTC_MSG_NONE:
        break;
    }
    // The state is updated for every kind. After a notice from peer A, a message from A within the
    // same minute therefore gets no header.
    state.lastType = kind;
    state.lastUser = msg.SenderPeer;
    state.lastTime = timeText;
    log.endUpdate();
}

} // namespace talkpane
