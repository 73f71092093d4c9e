/*
 * Unit tests for turning a clipboard's contents into the master's message: each test puts data on
 * a FakeClipboard, reads it with ReadClipboardChange, writes it with WriteClipboardMessage and
 * compares the JSON text and the log lines. The fixture makes files in a temporary folder with set
 * sizes and modification times, and pins TZ so lastWrite stamps come out the same on every
 * machine. The wait callback handed to the reader only records the milliseconds asked for, so
 * retries cost no real time and their delays can be checked. TestLog gathers the lines that
 * explain why a change was sent or dropped.
 */
#include "support/fakeclipboard.h"
#include "support/qtprinters.h"
#include "support/scopedenv.h"
#include "support/testlog.h"
#include "transfermon/clipboardchange.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace transfermon {
namespace {

// Prefix of every log line the tests look for; it has no space, so a line's later fields can be
// split off by spaces.
const QString kTag = QStringLiteral("[TFmain.SendClipboardEvent]");

class ClipboardChangeTest : public ::testing::Test
{
protected:
    // A file of size bytes last written at the local time given.
    QString file(const char *name, int size = 3,
                 const QDateTime &written = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 59)))
    {
        const QString path = QDir(dir.path()).filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
        f.flush(); // before the time, which a later write would change
        EXPECT_TRUE(f.setFileTime(written, QFileDevice::FileModificationTime));
        return path;
    }
    QString folder(const char *name)
    {
        EXPECT_TRUE(QDir(dir.path()).mkdir(QString::fromUtf8(name)));
        return QDir(dir.path()).filePath(QString::fromUtf8(name));
    }

    // The message the change sends, or "" when it sends nothing.
    QString message()
    {
        // A missing change and a write that yields no bytes both become an empty string, so tests
        // compare against QString() for nothing sent.
        const auto change = ReadClipboardChange(clipboard, [this](int ms) { sleeps << ms; });
        if (!change)
            return QString();
        return QString::fromUtf8(WriteClipboardMessage(*change).value_or(QByteArray()));
    }

    // The default stamp is file()'s default time, 2024-03-05 14:07:59, as yyyyMMddhhmm with the
    // seconds dropped; the size goes as a decimal string.
    static QString fileEntry(const QString &path, int size, const char *lastWrite = "202403051407")
    {
        return QStringLiteral(R"({"filename":"%1","type":"F","fSize":"%2","lastWrite":"%3"})")
            .arg(path, QString::number(size), QLatin1String(lastWrite));
    }

    // Declared first, so TZ is set before the files are made and their local times are read as
    // Rome time.
    const ScopedEnv tz{"TZ", QByteArray("Europe/Rome")};
    TestLog log;
    QTemporaryDir dir;
    FakeClipboard clipboard;
    // Each wait the reader asks for, in order; cleared by tests that check it.
    QList<int> sleeps;
};

TEST_F(ClipboardChangeTest, TextAlone)
{
    const struct
    {
        QString text;
        QString sent;
    } cases[] = {
        {QStringLiteral("abc"), QStringLiteral(R"({"command":"CLIPCHANGETXT","txt":"abc"})")},
        {QString(), QStringLiteral(R"({"command":"CLIPCHANGETXT","txt":""})")},
        {QStringLiteral("a \"b\" \\ c\r\nd/é"),
         QStringLiteral(R"({"command":"CLIPCHANGETXT","txt":"a \"b\" \\ c\r\nd/é"})")},
    };
    // The empty text still sends CLIPCHANGETXT with an empty txt; quotes, backslash and CR LF are
    // escaped, while the slash and é pass unchanged.
    for (const auto &c : cases) {
        clipboard.copyText(c.text);
        EXPECT_EQ(message(), c.sent) << c.text.toStdString();
    }
}

TEST_F(ClipboardChangeTest, FilesWithoutTheirFolders)
{
    const QString a = file("a.txt", 3);
    const QString b = file("b c.bin", 1500, QDateTime(QDate(2023, 12, 31), QTime(23, 59, 0)));
    // The folder between the two files is dropped and the files keep their order; b's time
    // 2023-12-31 23:59 gives 202312312359.
    clipboard.copyFiles({a, folder("sub"), b});
    EXPECT_EQ(message(), QStringLiteral(R"({"command":"CLIPCHANGE","files":[)") + fileEntry(a, 3) +
                             u',' + fileEntry(b, 1500, "202312312359") + QStringLiteral("]}"));
    // A read that succeeds at once asks for no wait.
    EXPECT_TRUE(sleeps.isEmpty());
}

TEST_F(ClipboardChangeTest, TextAndFilesGoTogetherInThisOrder)
{
    const QString a = file("a.txt");
    // The second argument is the clipboard's text, here the path itself; text and files share one
    // object, text first.
    clipboard.copyFiles({a}, a);
    EXPECT_EQ(message(), QStringLiteral(R"({"command":"CLIPCHANGETXT","txt":"%1",)"
                                        R"("command":"CLIPCHANGE","files":[)")
                                 .arg(a) +
                             fileEntry(a, 3) + QStringLiteral("]}"));
}

TEST_F(ClipboardChangeTest, NothingIsSentWithoutAFileEntry)
{
    const struct
    {
        const char *name;
        std::function<void()> copy;
        QString line; // the log line that tells why
    } cases[] = {
        {"folders only",
         [&] {
             clipboard.copyFiles({folder("f1"), folder("f2")});
         },
         kTag + QStringLiteral("  JSONTxt = void ")},
        {"text and folders only",
         [&] { clipboard.copyFiles({folder("f3")}, QStringLiteral("text")); },
         kTag + QStringLiteral("  JSONTxt = void ")},
        {"a file that has gone",
         [&] {
             const QString gone = file("gone.txt");
             clipboard.copyFiles({file("here.txt"), gone});
             // Removed after the copy, so the list still names it; one unreadable file drops the
             // whole change even though here.txt exists.
             QFile::remove(gone);
         },
         kTag + QStringLiteral("  EX cannot read the file ")},
        {"an empty clipboard", [&] { clipboard.copy(std::make_unique<QMimeData>()); },
         kTag + QStringLiteral("  JSONTxt = void ")},
    };
    for (const auto &c : cases) {
        c.copy();
        EXPECT_EQ(message(), QString()) << c.name;
        const QStringList lines = log.texts();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const QString &l) { return l.startsWith(c.line); }))
            << c.name << ": " << lines.join(u'\n').toStdString();
    }
}

TEST_F(ClipboardChangeTest, AnAddressListWithoutLocalFilesIsText)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("text/uri-list"), "https://example.org/a\r\n");
    data->setText(QStringLiteral("https://example.org/a"));
    clipboard.copy(std::move(data));
    // A uri-list with only web addresses yields no file entries, so the change falls back to the
    // plain text.
    EXPECT_EQ(message(),
              QStringLiteral(R"({"command":"CLIPCHANGETXT","txt":"https://example.org/a"})"));
}

TEST_F(ClipboardChangeTest, ALockedFileListIsTriedThreeTimesWithGrowingSleeps)
{
    const QString a = file("a.txt");
    const struct
    {
        int failures;
        QList<int> sleeps;
        bool sent;
    } cases[] = {{1, {100}, true}, {2, {100, 200}, true}, {3, {100, 200}, false}};
    for (const auto &c : cases) {
        sleeps.clear();
        clipboard.copyFiles({a}, QStringLiteral("t"));
        clipboard.failingFileListReads = c.failures;
        const qsizetype before = log.texts().size();
        EXPECT_EQ(!message().isEmpty(), c.sent) << c.failures;
        EXPECT_EQ(sleeps, c.sleeps) << c.failures;
        const QStringList lines = log.texts().mid(before);
        QStringList errors;
        for (const QString &line : lines) {
            if (line.startsWith(kTag + QStringLiteral(" GC_CLIPCHANGE ")))
                errors << line.section(u' ', 2, 2);
        }
        QStringList expected;
        for (int n = 1; n <= c.failures; ++n)
            expected << QString::number(n);
        EXPECT_EQ(errors, expected) << c.failures;
        EXPECT_EQ(lines.contains(kTag + QStringLiteral(" CPreaded false ")), !c.sent);
    }
}

TEST_F(ClipboardChangeTest, UnreadableTextIsLeftOutAndSendsNothingAlone)
{
    clipboard.copyText(QStringLiteral("abc"));
    clipboard.failingTextReads = true;
    // Text that cannot be read is left out, and with no files nothing remains to send.
    EXPECT_EQ(message(), QString());
    EXPECT_TRUE(log.texts().contains(
        kTag + QStringLiteral(" GC_CLIPCHANGETXT EX the clipboard's text could not be read")));
    // With a file the files still go.
    const QString a = file("a.txt");
    clipboard.copyFiles({a}, QStringLiteral("abc"));
    // With a file, the message holds the CLIPCHANGE part alone.
    EXPECT_EQ(message(), QStringLiteral(R"({"command":"CLIPCHANGE","files":[)") + fileEntry(a, 3) +
                             QStringLiteral("]}"));
}

TEST_F(ClipboardChangeTest, AFileWhoseNameIsNoUtf8TextIsLeftOutAlone)
{
    // A name in Latin-1, as an older system or an archive leaves it: no UTF-8 text.
    const QByteArray folder = QFile::encodeName(dir.path());
    // Made through POSIX open so the raw byte 0xE9 reaches the file system without passing through
    // QString.
    const QByteArray latin1 = folder + "/caf\xE9.txt";
    const int fd = ::open(latin1.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // QTemporaryDir cannot remove a name that is no text.
    const std::unique_ptr<const char, void (*)(const char *)> removal(
        latin1.constData(), [](const char *path) { ::unlink(path); });
    const QString good = file("good.txt");
    const QString utf8 = file("caf\xC3\xA9 2.txt");
    const QByteArray goodUrl = QUrl::fromLocalFile(good).toEncoded();
    const QString leftOut =
        kTag + QStringLiteral(" a file whose name is no UTF-8 text is left out: ");
    const struct
    {
        const char *name;
        QByteArray uriList;
        QStringList sent; // the files in the message; none: nothing is sent
        int leftOut;      // lines about a file left out
    } cases[] = {
        {"before the good one",
         "file://" + folder + "/caf%E9.txt\r\n" + goodUrl + "\r\n",
         {good},
         1},
        {"after the good one", goodUrl + "\nfile://" + folder + "/caf%e9.txt", {good}, 1},
        {"UTF-8 names are read through the file-name encoding",
         "file://" + folder + "/caf%C3%A9%202.txt\r\n" + goodUrl,
         {utf8, good},
         0},
        {"only such a file", "file://" + folder + "/caf%E9.txt\r\n", {}, 1},
    };
    for (const auto &c : cases) {
        auto data = std::make_unique<QMimeData>();
        data->setData(QStringLiteral("text/uri-list"), c.uriList);
        data->setText(QStringLiteral("copied"));
        clipboard.copy(std::move(data));
        const qsizetype before = log.texts().size();
        QString expected;
        if (!c.sent.isEmpty()) {
            expected = QStringLiteral(R"({"command":"CLIPCHANGETXT","txt":"copied",)"
                                      R"("command":"CLIPCHANGE","files":[)");
            for (const QString &path : c.sent)
                expected += fileEntry(path, 3) + u',';
            // Replaces the trailing comma after the last entry with the list's closing bracket.
            expected.back() = u']';
            expected += u'}';
        }
        EXPECT_EQ(message(), expected) << c.name;
        // Only lines written by this case's read are counted, since the log keeps growing across
        // cases.
        const QStringList lines = log.texts().mid(before).filter(leftOut);
        EXPECT_EQ(lines.size(), c.leftOut) << c.name;
        // The logged name ends in /caf%E9.txt even when the list spelled it %e9.
        for (const QString &line : lines)
            EXPECT_TRUE(line.endsWith(QStringLiteral("/caf%E9.txt"))) << line.toStdString();
    }
}

TEST_F(ClipboardChangeTest, LastWriteIsLocalTime)
{
    // 13:07:59 UTC is 14:07:59 in Rome in March.
    const QString a = file("utc.txt", 1, QDateTime(QDate(2024, 3, 5), QTime(13, 7, 59), Qt::UTC));
    // The file time is given in UTC; the stamp must show Rome's local hour, 14:07.
    clipboard.copyFiles({a});
    EXPECT_TRUE(message().contains(QStringLiteral(R"("lastWrite":"202403051407")")));
}

} // namespace
} // namespace transfermon
