#pragma once
// Learning that another process has ended without being its parent: a pidfd (pidfd_open) turns
// readable once the process has ended, and is watched on the owning thread's event loop. A
// kernel without pidfd_open (before 5.3), or a system-call filter that refuses it, leaves the
// watch unavailable, with the reason. Owning thread only; the object owns its pidfd.

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace platform {

class ProcessEndWatch : public QObject
{
    Q_OBJECT
public:
    explicit ProcessEndWatch(QObject *parent = nullptr);
    ~ProcessEndWatch() override;
    ProcessEndWatch(const ProcessEndWatch &) = delete;
    ProcessEndWatch &operator=(const ProcessEndWatch &) = delete;

    // Starts watching pid (greater than 0); a process that has already ended, or never ran, is
    // reported by ended() once the loop runs. False, with the reason, when the system cannot
    // watch a process (nothing is reported then). One watch per object.
    bool watch(qint64 pid, QString *error = nullptr);
    bool isWatching() const { return m_fd >= 0; }

Q_SIGNALS:
    // Once per watch, from the owning thread's loop.
    void ended();

private:
    void stop();
    void report();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr; // child
};

} // namespace platform
