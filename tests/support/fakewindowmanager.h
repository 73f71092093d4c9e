#pragma once
// A stand-in for a window manager on a test's private X server: it announces EWMH support for
// the active-window request (_NET_SUPPORTING_WM_CHECK, _NET_SUPPORTED) and records each
// _NET_ACTIVE_WINDOW request that clients send to the root window. It manages nothing else:
// windows map, move and take the focus as they would without a window manager. Test thread
// only; the announcement goes with the object.

#include <QString>

#include <cstdint>
#include <vector>

struct xcb_connection_t;

class FakeWindowManager
{
public:
    struct ActivationRequest
    {
        std::uint32_t window = 0;
        std::uint32_t source = 0; // 1 an application, 2 a pager (a user's action)
    };

    FakeWindowManager() = default;
    ~FakeWindowManager();
    FakeWindowManager(const FakeWindowManager &) = delete;
    FakeWindowManager &operator=(const FakeWindowManager &) = delete;

    // Connects to display (":<n>") and announces itself; false (with error()) on failure.
    bool start(const QString &display);
    QString error() const { return m_error; }

    // Plays a window manager that has ended and left its announcement on the root window: the
    // check window goes, the root's properties stay (until the object goes).
    void quitLeavingItsAnnouncement();

    // Every request received so far (reads what the server has sent since the last call).
    const std::vector<ActivationRequest> &activationRequests();

private:
    std::uint32_t atom(const char *name);

    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::uint32_t m_checkWindow = 0;
    std::uint32_t m_activeWindowAtom = 0;
    std::vector<ActivationRequest> m_requests;
    QString m_error;
};
