#pragma once
// Writes one message or notice into a room's chat log: day header, sender or time header, the
// text in its kind's colour, size and alignment, and the window's last-message state after it.
// Main thread only.

#include "talkpane/chatheaders.h"

namespace talkpane {

class TChatLog;

struct TRenderContext
{
    QString localPeerId;
    QDateTime now; // the clock's reading for the day header
    QLocale locale;
};

// shownText: the text as shown where it differs from msg.Text by marks that set outside text
// apart (a notice's peer id); empty: msg.Text.
void RenderChatMessage(TChatLog &log, const TChatMessage &msg, TChatMsgType kind,
                       TLastMessageState &state, const TRenderContext &ctx,
                       const QString &shownText = {});

} // namespace talkpane
