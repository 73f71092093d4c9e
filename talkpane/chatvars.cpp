/*
 * Storage for the chat window's start-up values, bound to their switches at start-up.
 */
#include "talkpane/chatvars.h"

QString GV_LocalPeerID;
QString GV_ChatVersion;
bool GV_ServiceMode = false;
