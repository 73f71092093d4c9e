#pragma once
// Another X client that owns the CLIPBOARD selection, on a connection and a thread of its own,
// so it goes on behaving while the test waits. Either it answers: TARGETS and the targets it
// was given, each answer in INCR pieces when a piece size is set; or it never answers any
// request and takes the selection again at a fixed period, as a hostile client would. It lets
// the selection go (its window goes) when it stops. Made, started and stopped on the test
// thread; requests() from any thread.

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

struct xcb_connection_t;

class XClipboardOwner
{
public:
    // The answer's type is the target's own name.
    struct Target
    {
        QByteArray name;
        QByteArray data;
    };

    XClipboardOwner() = default;
    ~XClipboardOwner();
    XClipboardOwner(const XClipboardOwner &) = delete;
    XClipboardOwner &operator=(const XClipboardOwner &) = delete;

    // Takes the selection on display (":<n>") and answers for these targets; pieceBytes above
    // 0: every answer goes in INCR pieces of that size. False (with error()) on failure.
    bool answer(const QString &display, const QList<Target> &targets, int pieceBytes = 0);
    // Takes the selection on display, never answers, and takes it again every period.
    bool ignore(const QString &display, std::chrono::milliseconds period);
    // Gives the selection up and ends the thread.
    void stop();

    // Selection requests received so far.
    int requests() const { return m_requests.load(); }
    QString error() const { return m_error; }

private:
    bool take(const QString &display);
    void serve(const std::stop_token &stop);
    void handle(void *event);

    xcb_connection_t *m_c = nullptr;
    std::uint32_t m_window = 0;
    std::uint32_t m_clipboard = 0;
    std::uint32_t m_targetsAtom = 0;
    std::uint32_t m_incrAtom = 0;
    struct Offered
    {
        std::uint32_t atom = 0;
        QByteArray data;
    };
    QList<Offered> m_offered;
    int m_pieceBytes = 0;
    bool m_answers = true;
    std::chrono::milliseconds m_period{0};
    // The INCR answer under way: where it goes and what is left to send.
    struct Transfer
    {
        std::uint32_t requestor = 0;
        std::uint32_t property = 0;
        std::uint32_t type = 0;
        QByteArray left;
        bool ended = false;
    };
    Transfer m_transfer;
    std::atomic<int> m_requests{0};
    QString m_error;
    std::jthread m_thread;
};
