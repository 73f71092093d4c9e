#pragma once
// A file system mounted for a test whose one file stops answering, as a network mount whose
// server has gone quiet: a look-up of "stalled" in it is held unanswered until the test releases
// it; then the file is there (7 bytes). Any other name does not exist. It speaks the kernel's
// FUSE protocol itself, on a thread of its own, and needs the right to mount (root and
// /dev/fuse); mount() says when it cannot. The destructor releases what it holds and unmounts.
// Made and used on the test thread.

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

class StallingMount
{
public:
    StallingMount() = default;
    ~StallingMount();
    StallingMount(const StallingMount &) = delete;
    StallingMount &operator=(const StallingMount &) = delete;

    // Mounts on the empty folder; false, with error(), when it cannot.
    bool mount(const QString &folder);
    QString stalledPath() const { return m_folder + QStringLiteral("/stalled"); }
    QString error() const { return m_error; }

    // Waits until a look-up of the file is held; false when none came within a minute, which
    // only a hang reaches.
    bool waitForStall();
    // Answers the held look-ups, and every later one at once.
    void release();

private:
    void serve(const std::stop_token &stop);
    void handle(const std::vector<char> &request);
    void reply(std::uint64_t unique, int error, const void *body = nullptr, std::size_t size = 0);
    void answerStalled(std::uint64_t unique);

    QString m_folder;
    QString m_error;
    int m_device = -1;
    int m_wake = -1; // an event descriptor that ends the server's wait
    bool m_mounted = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::uint64_t> m_held;
    int m_stalls = 0;
    bool m_released = false;
    std::jthread m_server;
};
