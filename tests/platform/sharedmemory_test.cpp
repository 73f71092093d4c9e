#include "platform/ipc/sharedmemory.h"
#include "support/qtprinters.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A shared memory object another process made, removed at the end of the test.
class SharedObject
{
public:
    SharedObject(const QString &name, off_t size)
        : m_path('/' + name.toUtf8())
    {
        const int fd = ::shm_open(m_path.constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
        m_made = fd >= 0 && ::ftruncate(fd, size) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    ~SharedObject() { ::shm_unlink(m_path.constData()); }
    bool made() const { return m_made; }

private:
    QByteArray m_path;
    bool m_made = false;
};

QString UniqueName(const char *what)
{
    return QStringLiteral("corvane-test-%1-%2")
        .arg(QString::number(::getpid()), QLatin1String(what));
}

bool Exists(const QString &name)
{
    const int fd = ::shm_open(('/' + name.toUtf8()).constData(), O_RDONLY, 0);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

TEST(SharedMemory, NamesAreCheckedBeforeAnythingIsOpened)
{
    const struct
    {
        QString name;
        bool valid;
    } cases[] = {
        {QStringLiteral("Shared42"), true},
        {QString(255, u'a'), true},
        {QString(256, u'a'), false},
        {QString(128, u'é'), false}, // 256 bytes in UTF-8
        {QString(), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("../../etc/passwd"), false},
        {QStringLiteral("/leading"), false},
        {QString::fromUtf8("nul\0inside", 10), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(platform::IsValidSharedMemoryName(c.name), c.valid) << c.name.toStdString();
        if (!c.valid) {
            QString error;
            EXPECT_FALSE(platform::TouchSharedMemory(c.name, 10, &error));
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

TEST(SharedMemory, AnExistingObjectIsMappedAndLeftAsItWas)
{
    const QString name = UniqueName("existing");
    SharedObject object(name, 4096);
    ASSERT_TRUE(object.made());
    for (const std::int64_t size : {std::int64_t(4096), std::int64_t(10), std::int64_t(0)}) {
        QString error;
        EXPECT_TRUE(platform::TouchSharedMemory(name, size, &error)) << size << error.toStdString();
    }
    const int fd = ::shm_open(('/' + name.toUtf8()).constData(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::lseek(fd, 0, SEEK_END), 4096); // not truncated
    ::close(fd);
}

TEST(SharedMemory, AMissingObjectIsNotCreated)
{
    const QString name = UniqueName("missing");
    QString error;
    EXPECT_FALSE(platform::TouchSharedMemory(name, 100, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("shm_open"))) << error.toStdString();
    EXPECT_FALSE(Exists(name));
}

TEST(SharedMemory, AnEmptyObjectAndANegativeSize)
{
    const QString name = UniqueName("empty");
    SharedObject object(name, 0);
    ASSERT_TRUE(object.made());
    EXPECT_TRUE(platform::TouchSharedMemory(name, 0));
    EXPECT_FALSE(platform::TouchSharedMemory(name, -1));
}

} // namespace
