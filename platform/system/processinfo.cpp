/*
 * Reads facts about processes from /proc, the user database and the environment. A small reader
 * pulls a whole /proc file into memory. The per-process helpers build /proc/<pid>/<entry> paths
 * and feed them to it. processRunsInSession scans every numeric /proc entry, matching names
 * through comm and then the executable link before it compares audit sessions. Only
 * isDevelopmentRun keeps state, a function-local static set by its first call. Failed reads become
 * an empty string, 0 or false.
 */
#include "platform/system/processinfo.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// /proc files report a size of 0, so read until end of file; they are small.
std::optional<QByteArray> readProcFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    QByteArray data;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal that interrupts the read is not a failure: read again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        // A return of 0 is end of file; data grows by at most 4096 bytes per pass.
        if (n == 0) {
            break;
        }
        data.append(buffer, n);
    }
    ::close(fd);
    return data;
}

QByteArray procPath(std::int64_t pid, const char *entry)
{
    return "/proc/" + QByteArray::number(static_cast<qlonglong>(pid)) + '/' + entry;
}

// The executable's full path; empty when the link cannot be read (another user's process).
QString executablePath(std::int64_t pid)
{
    char target[PATH_MAX];
    const QByteArray link = procPath(pid, "exe");
    const ssize_t n = ::readlink(link.constData(), target, sizeof target);
    // readlink does not end the text with a terminator. A result that fills the whole buffer may
    // have been cut, so it is refused rather than used.
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof target)) {
        return {};
    }
    QString path = QString::fromLocal8Bit(target, n);
    // A binary replaced while it runs (a rebuild) is still the same program.
    const QLatin1String deleted(" (deleted)");
    // Example: "/opt/app/bin/app (deleted)" becomes "/opt/app/bin/app".
    if (path.endsWith(deleted)) {
        path.chop(deleted.size());
    }
    return path;
}

bool nameMatches(std::int64_t pid, const QString &exeName)
{
    // The kernel keeps at most 15 characters of a name in comm, so a longer name falls through to
    // the executable link below.
    if (const auto comm = readProcFile(procPath(pid, "comm"))) {
        const QString name = QString::fromLocal8Bit(comm->trimmed());
        if (name.compare(exeName, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    const QString path = executablePath(pid);
    if (path.isEmpty()) {
        return false;
    }
    // lastIndexOf gives -1 when there is no '/', so mid(0) takes the whole path.
    const QString baseName = path.mid(path.lastIndexOf(u'/') + 1);
    return baseName.compare(exeName, Qt::CaseInsensitive) == 0 ||
           path.compare(exeName, Qt::CaseInsensitive) == 0;
}

} // namespace

std::int64_t currentProcessId()
{
    return static_cast<std::int64_t>(::getpid());
}

QString currentUserName()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system gives no hint; 16384 is the start then.
    if (size <= 0) {
        size = 16384;
    }
    // Grow the buffer while the entry does not fit; give up at a size no real entry needs.
    for (; size <= 1024 * 1024; size *= 2) {
        std::vector<char> buffer(static_cast<std::size_t>(size));
        passwd entry{};
        passwd *result = nullptr;
        const int rc = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &result);
        // ERANGE means the buffer was too small. The loop doubles it, 16384, 32768 and on to
        // 1048576, and past that gives up with an empty name.
        if (rc == ERANGE) {
            continue;
        }
        // Any other error, or no entry for the effective user id, is final.
        if (rc != 0 || result == nullptr || result->pw_name == nullptr) {
            return {};
        }
        return QString::fromLocal8Bit(result->pw_name);
    }
    return {};
}

std::uint32_t sessionIdOf(std::int64_t pid)
{
    if (pid <= 0) {
        return 0;
    }
    const auto text = readProcFile(procPath(pid, "sessionid"));
    if (!text) {
        return 0;
    }
    bool ok = false;
    const qulonglong value = text->trimmed().toULongLong(&ok);
    // Example: "4294967295\n" trims to kUnsetSessionId and gives 0, the same as an unreadable
    // file.
    if (!ok || value >= kUnsetSessionId) {
        return 0;
    }
    return static_cast<std::uint32_t>(value);
}

QString commonAppDataFolder()
{
    QString folder = qEnvironmentVariable("PROGRAMDATA");
    if (folder.isEmpty()) {
        folder = QStringLiteral("/var/lib/");
    }
    // Example: PROGRAMDATA=/srv/data becomes "/srv/data/".
    if (!folder.endsWith(u'/')) {
        folder += u'/';
    }
    return folder;
}

bool readDevelopmentRun()
{
    // Only the exact value "1" counts; "true" or "yes" do not.
    if (qgetenv("CORVANE_DEVRUN") == "1") {
        return true;
    }
    const auto status = readProcFile("/proc/self/status");
    if (!status) {
        return false;
    }
    for (const QByteArray &line : status->split('\n')) {
        if (line.startsWith("TracerPid:")) {
            bool ok = false;
            // "TracerPid:" is 10 characters, so "TracerPid:\t1234" gives 1234, which means traced.
            // The first such line decides.
            const long long tracer = line.mid(10).trimmed().toLongLong(&ok);
            return ok && tracer != 0;
        }
    }
    return false;
}

bool isDevelopmentRun()
{
    // A function-local static is set up once, thread-safely, on the first call. Later changes to
    // the environment or to a tracer leave the answer as it was.
    static const bool devRun = readDevelopmentRun();
    return devRun;
}

bool processRunsInSession(const QString &exeName, std::uint32_t sessionId)
{
    // closedir runs however the scan ends.
    const std::unique_ptr<DIR, int (*)(DIR *)> proc(::opendir("/proc"), &::closedir);
    if (!proc) {
        return false;
    }
    while (const dirent *entry = ::readdir(proc.get())) {
        char *end = nullptr;
        const long long pid = std::strtoll(entry->d_name, &end, 10);
        // Skips ".", "..", "self" and any name that is not wholly digits.
        if (pid <= 0 || end == entry->d_name || *end != '\0') {
            continue;
        }
        // A process that ends during the scan has unreadable files, so it gives no match and is
        // skipped.
        if (nameMatches(pid, exeName) && sessionIdOf(pid) == sessionId) {
            return true;
        }
    }
    return false;
}

} // namespace platform
