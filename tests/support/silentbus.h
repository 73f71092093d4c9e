#pragma once
// A session bus that never answers: a Unix socket listening at a path that takes connections
// (the kernel queues them) and never reads or writes, as a bus daemon that hangs. Without a
// path given, it listens in a temporary folder of its own. Test thread only.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class SilentBus
{
public:
    SilentBus();
    explicit SilentBus(const QString &path);
    ~SilentBus();
    SilentBus(const SilentBus &) = delete;
    SilentBus &operator=(const SilentBus &) = delete;

    bool isListening() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    // "unix:path=<path>"
    QByteArray address() const;

private:
    void listenAt(const QString &path);

    QTemporaryDir m_dir;
    QString m_path;
    int m_fd = -1;
};
