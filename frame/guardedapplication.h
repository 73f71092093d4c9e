#pragma once
// The programs' application object: a QApplication whose delivery of every event catches what
// the receiver's handler throws (an event handler, a slot called from the loop, a timer), so
// that one failing handler does not end the program. The exception's text is logged as one
// error line and the event counts as not handled; the loop goes on. Main thread.

#include <QApplication>

namespace frame {

class GuardedApplication : public QApplication
{
public:
    GuardedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace frame
