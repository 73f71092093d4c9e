#pragma once
// A real window manager (openbox) on a test's private X server, for the faults that only show
// under one: it places and moves the windows, takes their move requests, and keeps the strips
// that panels reserve out of the work area, as on a desktop. Started for the object's life with
// the packaged configuration (the user's does not count). Tests skip themselves when openbox is
// not installed. Test thread only.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

struct xcb_connection_t;

class OpenboxManager
{
public:
    OpenboxManager() = default;
    ~OpenboxManager();
    OpenboxManager(const OpenboxManager &) = delete;
    OpenboxManager &operator=(const OpenboxManager &) = delete;

    static bool available();

    // Starts it on display (":<n>") and waits until it manages the screen; false (with error())
    // on failure.
    bool start(const QString &display);
    QString error() const { return m_error; }

private:
    bool announced();

    QTemporaryDir m_home;
    QProcess m_process;
    // Held open for the object's life: a server whose last client leaves resets itself, and a
    // client connecting meanwhile is turned away.
    xcb_connection_t *m_c = nullptr;
    QString m_error;
};
