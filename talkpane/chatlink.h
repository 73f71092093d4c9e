#pragma once
// The chat window's settings of the master link: its client type and its log lines.

#include "frame/masterlink.h"

namespace talkpane {

frame::MasterLinkConfig ChatLinkConfig();

} // namespace talkpane
