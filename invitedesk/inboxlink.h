#pragma once
// The inbox's link to the master (frame/masterlink.h): its announcement "INBOX", the pipe's own
// connection state as the connected test, its log lines, and those of its senders.

#include "frame/masterlink.h"

namespace invitedesk {

frame::MasterLinkConfig InboxLinkConfig();

// The lines of the senders of OTPCONN, DELETEBYID, DELETEALL and WAKEUPME. A line the pipe
// refuses is logged with the sender's tag and " EX ", except WAKEUPME's: the caller that raised
// the window logs that one.
frame::SenderLines ConnectionCommandLines();
frame::SenderLines SingleFrameDeleteLines();
frame::SenderLines DeleteAllLines();
frame::SenderLines WakeUpMeLines();

} // namespace invitedesk
