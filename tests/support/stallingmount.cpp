/*
 * Runs a minimal FUSE server over /dev/fuse. mount() opens the device and an eventfd, mounts with
 * the device's descriptor and starts a thread in serve(), which polls both and hands each request
 * to handle(). Look-ups of the stalled name in the root are parked in m_held under m_mutex and
 * counted in m_stalls, which waitForStall() waits for on m_changed, until release() answers them
 * and sets m_released. The destructor releases, detaches the mount, wakes and joins the thread,
 * then closes both descriptors.
 */
#include "support/stallingmount.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A node id other than the root's; Attributes() makes it a regular file.
constexpr std::uint64_t kStalledNode = 2;
constexpr char kStalledName[] = "stalled";
// The kernel wants room for a whole write request in every read.
constexpr std::size_t kRequestBytes = (1 << 20) + 4096;

// The root is a directory with two links; any other node is a 7-byte regular file owned by the
// test's user.
fuse_attr Attributes(std::uint64_t node)
{
    fuse_attr attr{};
    attr.ino = node;
    attr.nlink = node == FUSE_ROOT_ID ? 2 : 1;
    attr.mode = node == FUSE_ROOT_ID ? (S_IFDIR | 0755) : (S_IFREG | 0644);
    attr.size = node == FUSE_ROOT_ID ? 0 : 7;
    attr.mtime = 1'700'000'000;
    attr.uid = ::getuid();
    attr.gid = ::getgid();
    return attr;
}

} // namespace

StallingMount::~StallingMount()
{
    // Held callers are answered first, so no process stays blocked on the mount as it goes.
    release();
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    if (m_server.joinable()) {
        m_server.request_stop();
        ::eventfd_write(m_wake, 1);
        m_server.join();
    }
    if (m_wake >= 0)
        ::close(m_wake);
    if (m_device >= 0)
        ::close(m_device);
}

bool StallingMount::mount(const QString &folder)
{
    m_folder = folder;
    m_device = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    m_wake = ::eventfd(0, EFD_CLOEXEC);
    if (m_device < 0 || m_wake < 0) {
        m_error = QStringLiteral("/dev/fuse: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // The kernel requires fd, rootmode (the octal directory type), user_id and group_id; fd tells
    // it which device connection serves the mount.
    const QByteArray options = "fd=" + QByteArray::number(m_device) +
                               ",rootmode=40000,user_id=" + QByteArray::number(::getuid()) +
                               ",group_id=" + QByteArray::number(::getgid());
    if (::mount("corvanestall", QFile::encodeName(folder).constData(), "fuse.corvanestall",
                MS_NOSUID | MS_NODEV, options.constData()) != 0) {
        m_error = QStringLiteral("mount: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_mounted = true;
    m_server = std::jthread([this](const std::stop_token &stop) { serve(stop); });
    return true;
}

bool StallingMount::waitForStall()
{
    std::unique_lock lock(m_mutex);
    // m_stalls is never reset, so once any look-up has been held this returns true at once.
    return m_changed.wait_for(lock, std::chrono::minutes(1), [this] { return m_stalls > 0; });
}

void StallingMount::release()
{
    std::vector<std::uint64_t> held;
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        // m_held is taken and m_released set under the lock handle() uses, so each look-up is
        // either taken here or sees m_released and is answered directly; replies are written
        // outside the lock.
        held.swap(m_held);
    }
    for (const std::uint64_t unique : held)
        answerStalled(unique);
}

void StallingMount::serve(const std::stop_token &stop)
{
    std::vector<char> request(kRequestBytes);
    while (!stop.stop_requested()) {
        pollfd waits[] = {{m_device, POLLIN, 0}, {m_wake, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0 && errno != EINTR)
            return;
        if (waits[1].revents != 0)
            return;
        const ssize_t got = ::read(m_device, request.data(), request.size());
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == ENOENT))
            continue; // ENOENT: a request withdrawn by its caller
        // A short read, including 0 or any error not skipped above, ends the server.
        if (got < ssize_t(sizeof(fuse_in_header)))
            return; // unmounted
        handle(request);
    }
}

void StallingMount::handle(const std::vector<char> &request)
{
    fuse_in_header in{};
    std::memcpy(&in, request.data(), sizeof in);
    const char *body = request.data() + sizeof in;
    switch (in.opcode) {
    case FUSE_INIT: {
        fuse_init_out out{};
        out.major = FUSE_KERNEL_VERSION;
        out.minor = FUSE_KERNEL_MINOR_VERSION;
        out.max_write = 4096;
        reply(in.unique, 0, &out, sizeof out);
        return;
    }
    case FUSE_LOOKUP: {
        // The look-up body is the NUL-terminated name right after the header.
        if (in.nodeid != FUSE_ROOT_ID || std::strcmp(body, kStalledName) != 0) {
            reply(in.unique, -ENOENT);
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            if (!m_released) {
                m_held.push_back(in.unique);
                ++m_stalls;
                m_changed.notify_all();
                // No reply: the caller stays blocked in the kernel until release().
                return;
            }
        }
        answerStalled(in.unique);
        return;
    }
    case FUSE_GETATTR: {
        fuse_attr_out out{};
        out.attr = Attributes(in.nodeid);
        reply(in.unique, 0, &out, sizeof out);
        return;
    }
    case FUSE_FORGET:
    case FUSE_BATCH_FORGET:
    case FUSE_INTERRUPT:
        return; // no answer is wanted
    default:
        reply(in.unique, -ENOSYS);
        return;
    }
}

void StallingMount::answerStalled(std::uint64_t unique)
{
    fuse_entry_out entry{};
    entry.nodeid = kStalledNode;
    entry.attr = Attributes(kStalledNode);
    reply(unique, 0, &entry, sizeof entry);
}

void StallingMount::reply(std::uint64_t unique, int error, const void *body, std::size_t size)
{
    fuse_out_header out{};
    // Example: an ENOENT reply has no body, so len is just the header size and error is -ENOENT.
    out.len = std::uint32_t(sizeof out + size);
    out.error = error;
    out.unique = unique;
    std::vector<char> bytes(sizeof out + size);
    std::memcpy(bytes.data(), &out, sizeof out);
    if (size != 0)
        std::memcpy(bytes.data() + sizeof out, body, size);
    // A caller that has gone (killed while held) makes the write fail; nothing is owed then.
    (void)!::write(m_device, bytes.data(), bytes.size());
}
