#include "platform/ipc/sharedmemory.h"

#include <QByteArray>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool Fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QString ErrnoText(const char *call, int code)
{
    return QString::fromLatin1(call) + QStringLiteral(": ") +
           QString::fromLocal8Bit(strerror(code));
}

} // namespace

bool IsValidSharedMemoryName(const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    return !bytes.isEmpty() && !bytes.contains('/') && !bytes.contains('\0') &&
           bytes.size() <= NAME_MAX;
}

bool TouchSharedMemory(const QString &name, std::int64_t size, QString *error)
{
    if (!IsValidSharedMemoryName(name))
        return Fail(error, QStringLiteral("not a shared memory name"));
    if (size < 0)
        return Fail(error, QStringLiteral("negative size"));
    // A leading "/" makes the name the object's own, not a path.
    const QByteArray path = '/' + name.toUtf8();
    const int fd = ::shm_open(path.constData(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0)
        return Fail(error, ErrnoText("shm_open", errno));
    bool ok = true;
    std::int64_t length = size;
    if (length == 0) {
        struct stat st
        {};
        if (::fstat(fd, &st) != 0) {
            ok = Fail(error, ErrnoText("fstat", errno));
        }
        length = ok ? std::int64_t(st.st_size) : 0;
    }
    if (ok && length > 0) {
        void *view = ::mmap(nullptr, size_t(length), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (view == MAP_FAILED)
            ok = Fail(error, ErrnoText("mmap", errno));
        else
            ::munmap(view, size_t(length));
    }
    ::close(fd);
    return ok;
}

} // namespace platform
