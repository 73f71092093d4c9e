/*
 * Wraps every event delivery in a catch-all so a throwing receiver yields one logged error line
 * instead of ending the process.
 */
#include "frame/guardedapplication.h"

#include "foundation/writelog.h"
#include "frame/exceptiontext.h"

namespace frame {

GuardedApplication::GuardedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        GF_WriteLog(QStringLiteral("[UN_Startup.notify] EX ") + currentExceptionText(), true);
        return false;
    }
}

} // namespace frame
