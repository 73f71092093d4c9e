#pragma once
// A private X server (Xvfb) for tests that need a real window: started on a free display for
// the object's life together with a private session bus, as a desktop session has, with helpers
// that ask xdotool and xwininfo about its windows. Tests skip themselves when the tools are not
// installed. Test thread only.

#include "support/privatebus.h"

#include <QDeadlineTimer>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <utility>

class XvfbDisplay
{
public:
    XvfbDisplay() = default;
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay &) = delete;
    XvfbDisplay &operator=(const XvfbDisplay &) = delete;

    // Xvfb, xdotool, xwininfo and dbus-daemon are all there.
    static bool toolsAvailable();

    // Starts the server with one screen of the given size, and the bus; false (with error()) on
    // failure. launch() and then waitUntilReady(), for one display.
    bool start(int width = 1280, int height = 800);
    // The two halves of start(), so that several servers can start at once: launch() starts the
    // server, waitUntilReady() waits (bounded) for its display number, starting it again when it
    // ended before it had one, and then starts the bus.
    bool launch(int width = 1280, int height = 800);
    bool waitUntilReady();
    // ":<n>", for DISPLAY.
    QString display() const { return m_display; }
    QString error() const { return m_error; }
    // The server's process, for a test that stops it to play a server that does not answer.
    qint64 serverPid() const { return m_server.processId(); }
    // What a program started on this display is given: DISPLAY, the xcb platform, the session
    // bus, and the sanitizer option that libxkbcommon-x11 needs (its keymap reading trips the
    // strict string check; not our code).
    QList<std::pair<QString, QString>> programEnvironment() const;

    // The screen's size as the server tells it.
    std::optional<QSize> screenSize();
    // The id of the first mapped window whose class is windowClass, once there is one.
    std::optional<QString> waitForVisibleWindow(const QString &windowClass, int timeoutMs);
    // Whether a mapped window of that class exists now.
    bool hasVisibleWindow(const QString &windowClass);
    // The window's position and size on the screen.
    std::optional<QRect> geometry(const QString &windowId);
    // The id of the window that holds the input focus, as xdotool prints window ids.
    std::optional<QString> focusedWindow();
    // Clicks the left button at a screen position.
    bool click(int x, int y);

private:
    bool launchServer();
    // The display number the server wrote, once it has written all of it.
    std::optional<QByteArray> readReport();
    void stopServer();
    // What the server wrote to its standard error, without the lines of its search for a free
    // display.
    QString serverMessages() const;
    // Runs a tool on this display; its standard output, or nothing when it failed.
    std::optional<QString> run(const QString &program, const QStringList &arguments);

    QProcess m_server;
    QTemporaryDir m_folder; // the server's messages
    int m_reportFd = -1;    // read end of the server's -displayfd pipe
    QByteArray m_report;
    QString m_screen;
    int m_launches = 0;
    QDeadlineTimer m_deadline;
    PrivateSessionBus m_bus;
    QString m_display;
    QString m_error;
};
