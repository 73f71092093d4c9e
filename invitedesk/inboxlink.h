#pragma once
// The inbox's link to the master (frame/masterlink.h): its announcement "INBOX", the pipe's own
// connection state as the connected test, its log lines, and those of its senders.

#include "frame/masterlink.h"

namespace invitedesk {

frame::MasterLinkConfig InboxLinkConfig();

// The lines of the senders of OTPCONN, DELETEBYID, DELETEALL and WAKEUPME; a line the pipe
// refuses is logged with the sender's tag and " EX ".
frame::SenderLines ConnectionCommandLines();
frame::SenderLines SingleFrameDeleteLines();
frame::SenderLines DeleteAllLines();
frame::SenderLines WakeUpMeLines();

} // namespace invitedesk
