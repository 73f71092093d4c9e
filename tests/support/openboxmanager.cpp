/*
 * Runs openbox as a child process on a given X display and waits until it has announced itself as
 * the window manager. start keeps its own xcb connection open and gives the child a temporary
 * folder as both home and config folder. It then pumps the event loop until announced() finds the
 * root's check window naming itself, or the child exits. The destructor stops the child, first
 * with a terminate and then by force, and closes the connection last.
 */
#include "support/openboxmanager.h"

#include "support/qtwait.h"

#include <QStandardPaths>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>
#include <xcb/xcb.h>

OpenboxManager::~OpenboxManager()
{
    // kill follows only when the child has not exited within five seconds of terminate.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // m_c is null only when start was never called; a failed connection is still an object to
    // disconnect.
    if (m_c != nullptr)
        xcb_disconnect(m_c);
}

bool OpenboxManager::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();
}

// The root's check window names itself once a window manager has announced itself (one that
// has quit leaves no such window).
bool OpenboxManager::announced()
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, sizeof(name) - 1, name), nullptr);
    // Without the atom no property can be read, so the manager does not count as announced.
    if (atom == nullptr)
        return false;
    const auto check = [&](xcb_window_t window) -> xcb_window_t {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, window, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        xcb_window_t value = XCB_NONE;
        if (reply != nullptr && xcb_get_property_value_length(reply) == 4)
            std::memcpy(&value, xcb_get_property_value(reply), 4);
        std::free(reply);
        return value;
    };
    const xcb_window_t window = check(root);
    // The root must name a window, and that window must name itself. A stale root property
    // pointing at a destroyed window fails the second read.
    const bool selfNamed = window != XCB_NONE && check(window) == window;
    // Freed only after both reads, since the lambda uses atom->atom.
    std::free(atom);
    return selfNamed;
}

bool OpenboxManager::start(const QString &display)
{
    m_c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(m_c) != 0) {
        m_error = QStringLiteral("no connection to ") + display;
        return false;
    }
    // QTemporaryDir creates its folder on construction, and an invalid one means that failed.
    if (!m_home.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    // Its settings folders empty: the packaged configuration.
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path());
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // A test that is killed or crashes leaves no window manager behind.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // --sm-disable keeps openbox from connecting to a session manager.
    m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("openbox does not start: ") + m_process.errorString();
        return false;
    }
    // The wait ends early when the child exits, so a failing openbox does not cost the full 20
    // seconds.
    PumpUntil([&] { return m_process.state() == QProcess::NotRunning || announced(); }, 20000);
    // Checked again because PumpUntil may have run out. The merged output is added to the error to
    // show why.
    if (m_process.state() == QProcess::NotRunning || !announced()) {
        m_error = QStringLiteral("openbox did not take the screen of ") + display + u' ' +
                  QString::fromLocal8Bit(m_process.readAll());
        return false;
    }
    return true;
}
