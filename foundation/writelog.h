#pragma once
// The one logging call every unit uses, and the drain at the end of a program. Both may be
// called from any thread; both do nothing (and succeed) before the program's log GV_Log exists.

#include <QString>

// Queues one line in GV_Log (a debug line only while GV_DebugMode is on); never waits on the
// disk and never throws.
void GF_WriteLog(const QString &text, bool error);

// Waits at most timeoutMs until every line queued so far has been written; false when the time
// ran out first. Every orderly end of a program calls it so that its last lines are not lost.
bool GF_FlushLog(int timeoutMs = 2000);
