#pragma once
// A private session bus (dbus-daemon) for the object's life, so that tests can play the
// desktop's services on it without touching the user's bus: programs under test get its
// address in DBUS_SESSION_BUS_ADDRESS, the test talks to it over connection(). Tests skip
// themselves when dbus-daemon is not installed. Test thread only.

#include <QDBusConnection>
#include <QProcess>
#include <QString>

class PrivateSessionBus
{
public:
    PrivateSessionBus() = default;
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    static bool toolsAvailable();
    bool start();
    QString address() const { return m_address; }
    QString error() const { return m_error; }
    // The test's own connection to the bus.
    QDBusConnection connection() const;

private:
    QProcess m_daemon;
    QString m_address;
    qint64 m_pid = 0; // the daemon's own
    QString m_name;
    QString m_error;
};
