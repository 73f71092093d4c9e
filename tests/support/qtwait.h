#pragma once
// Waiting in tests without a running event loop: the test body pumps the loop itself until a
// condition holds or a deadline passes. Test thread only.

#include <QCoreApplication>

#include <functional>
#include <memory>

// Makes a QCoreApplication for its life when the test program has none yet.
class ScopedCoreApp
{
public:
    ScopedCoreApp();
    ~ScopedCoreApp();
    ScopedCoreApp(const ScopedCoreApp &) = delete;
    ScopedCoreApp &operator=(const ScopedCoreApp &) = delete;

private:
    int m_argc = 1;
    char m_name[10] = "tests";
    char *m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QCoreApplication> m_app;
};

// Pumps events until done() is true (true) or timeoutMs passes (false).
bool PumpUntil(const std::function<bool()> &done, int timeoutMs = 10000);

// Bytes written on a connected local socket that its peer has not read yet; -1 on error.
qint64 UnreadByPeer(qintptr socketDescriptor);
