/*
 * Reads and replaces small files in folders that others can write, using POSIX calls only.
 * readSettingsFile opens first and then checks what it opened through fstat, so the checks and the
 * read concern the same object. Every check that fails leaves the status Refused, with a reason.
 * replaceOwnedFile writes a fresh temporary file beside the target and renames it over the target;
 * removeOwnedFile unlinks. Descriptor closes each opened descriptor on every return path.
 */
#include "platform/system/settingsfile.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes the descriptor however the function ends.
struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // Writes may be partial, so the loop goes on from done. A return of 0 would loop forever,
        // so it counts as a failure, like an error.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

SettingsFileRead readSettingsFile(const QString &path, FileTrust trust)
{
    SettingsFileRead result;
    const QByteArray name = QFile::encodeName(path);
    const bool owned = trust == FileTrust::Owned;
    // O_NONBLOCK: a FIFO planted there must not hang the open.
    const Descriptor file{
        ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (owned ? O_NOFOLLOW : 0))};
    if (file.fd < 0) {
        // Nothing at the path: the status stays Missing, its default.
        if (errno == ENOENT)
            return result;
        result.status = SettingsFileRead::Status::Refused;
        // With Owned, O_NOFOLLOW makes a symbolic link fail with ELOOP.
        result.reason = errno == ELOOP ? QStringLiteral("a symbolic link") : errorText(errno);
        return result;
    }
    // From here every early return is a refusal.
    result.status = SettingsFileRead::Status::Refused;
    struct stat facts
    {};
    if (::fstat(file.fd, &facts) != 0) {
        result.reason = errorText(errno);
        return result;
    }
    if (!S_ISREG(facts.st_mode)) {
        result.reason = QStringLiteral("not a regular file");
        return result;
    }
    // Root (uid 0) is accepted as well as the effective user.
    if (owned && facts.st_uid != ::geteuid() && facts.st_uid != 0) {
        result.reason = QStringLiteral("owned by user %1").arg(facts.st_uid);
        return result;
    }
    if (owned && (facts.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        result.reason = QStringLiteral("writable by group or others");
        return result;
    }
    // The fstat size refuses large files before any read. The loop below checks again because the
    // file can grow after fstat.
    if (facts.st_size > kSettingsFileMaxBytes) {
        result.reason = QStringLiteral("larger than %1 bytes").arg(kSettingsFileMaxBytes);
        return result;
    }
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.reason = errorText(errno);
            return result;
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
        // Example: with the limit of 4194304 bytes, the pass that brings bytes to 4194305 refuses
        // the file.
        if (bytes.size() > kSettingsFileMaxBytes) {
            result.reason = QStringLiteral("larger than %1 bytes").arg(kSettingsFileMaxBytes);
            return result;
        }
    }
    result.status = SettingsFileRead::Status::Read;
    result.bytes = bytes;
    return result;
}

bool replaceOwnedFile(const QString &path, const QByteArray &bytes, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error != nullptr)
            *error = reason;
        return false;
    };
    const QByteArray name = QFile::encodeName(path);
    // A new name beside the file: mkstemp creates it exclusively, so nothing planted is used.
    QByteArray temporary = name + ".XXXXXX";
    // mkostemp swaps the six X's for a unique suffix and creates the file exclusively with mode
    // 0600. It sits in the same folder, so the rename stays on one file system.
    const Descriptor file{::mkostemp(temporary.data(), O_CLOEXEC)};
    if (file.fd < 0)
        return fail(errorText(errno));
    const bool written =
        ::fchmod(file.fd, 0644) == 0 && writeAll(file.fd, bytes) && ::fsync(file.fd) == 0;
    // errno is saved now because the rename may overwrite it; when written is true the saved value
    // goes unused.
    const int writeError = errno;
    if (!written || ::rename(temporary.constData(), name.constData()) != 0) {
        const QString reason = errorText(written ? errno : writeError);
        ::unlink(temporary.constData());
        return fail(reason);
    }
    return true;
}

bool removeOwnedFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // unlink removes a symbolic link itself, not its target. ENOENT counts as success because
    // nothing is there.
    return ::unlink(name.constData()) == 0 || errno == ENOENT;
}

} // namespace platform
