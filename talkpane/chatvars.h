#pragma once
// The chat window's own start-up values. Written once by the start-up on the main thread before
// the window exists; read-only afterwards.

#include <QString>

// This computer's peer id (switch "id"): the sender of the user's messages.
extern QString GV_LocalPeerID;
// The switches "version" and "service", kept but not used.
extern QString GV_ChatVersion;
extern bool GV_ServiceMode;
