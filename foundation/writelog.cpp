#include "foundation/writelog.h"

#include "foundation/globalvars.h"
#include "foundation/txtfilelog.h"

void GF_WriteLog(const QString &text, bool error)
{
    TTxtFileLog *log = GV_Log.load();
    if (!log)
        return;
    // Callers log from catch blocks and slots: a failing log must not throw into them.
    try {
        log->Log(text, error);
    } catch (...) {
    }
}

bool GF_FlushLog(int timeoutMs)
{
    TTxtFileLog *log = GV_Log.load();
    return !log || log->Flush(timeoutMs);
}
