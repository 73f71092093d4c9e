#pragma once
// SIGTERM, SIGINT and SIGHUP as the request to end the program in order (a desktop session ends
// its programs with them). Once installed, such a signal no longer ends the process at once:
// the handler only writes its number to a pipe, and an EndSignals object reads the pipe on its
// thread's event loop and passes the signal to its callback there. A signal that arrives while
// no object reads waits in the pipe for the next one, and is dropped when none comes (the
// program is ending anyway). A signal the process was started with ignored stays ignored.
// Main thread.

#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

namespace frame {

class EndSignals : public QObject
{
public:
    using Handler = std::function<void(int signal)>;

    // Installs the handlers when that has not been done yet.
    explicit EndSignals(Handler onSignal, QObject *parent = nullptr);
    ~EndSignals() override;

    // Once for the process; later calls do nothing. False when the pipe could not be made (the
    // signals then keep their default action; the reason is logged).
    static bool install();
    // "SIGTERM", "SIGINT", "SIGHUP", or "signal <n>".
    static QString name(int signal);

private:
    void readSignals();

    Handler m_onSignal;
    QSocketNotifier *m_notifier = nullptr; // child
};

} // namespace frame
