/*
 * Checks how clipboard contents become local file paths, and how the desktop clipboard wrapper
 * marks text put there for the remote side. LocalFilesOf gets a QMimeData holding plain text and,
 * when a case has one, a text/uri-list. It must keep only file: addresses, decoded to paths, and
 * set aside names whose decoding is not UTF-8. The system clipboard test runs a Qt application on
 * the offscreen platform and places remote text through the wrapper. It then replaces the
 * clipboard from outside and checks that the marker and text are gone while the file list is seen.
 */
#include "platform/desktop/clipboard.h"
#include "support/localfiles.h"
#include "support/qtprinters.h"
#include "support/scopedenv.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

TEST(Clipboard, AFileListIsTheLocalFilesOfAnAddressList)
{
    const struct
    {
        const char *name;
        QByteArray uriList; // empty: no address list at all
        QStringList files;
        // Entries whose percent-decoding is not valid UTF-8, kept still encoded: in the Latin-1
        // row caf%E9.txt lands here while good.txt still lands in paths.
        QStringList notText;
    } cases[] = {
        {"files",
         "file:///home/u/a.txt\r\nfile:///home/u/b%20c.txt\r\n",
         {QStringLiteral("/home/u/a.txt"), QStringLiteral("/home/u/b c.txt")},
         {}},
        {"a browser's links only", "https://example.org/a\r\nhttp://example.org/b\r\n", {}, {}},
        {"links and a file",
         "https://example.org/a\r\nfile:///tmp/x\r\n",
         {QStringLiteral("/tmp/x")},
         {}},
        {"a comment line", "# copied\r\nfile:///tmp/y\r\n", {QStringLiteral("/tmp/y")}, {}},
        {"no address list", "", {}, {}},
        {"a UTF-8 name", "file:///tmp/caf%C3%A9\n", {QStringLiteral(u"/tmp/café")}, {}},
        {"a UTF-8 name written as it is",
         "file:///tmp/caf\xC3\xA9\n",
         {QStringLiteral(u"/tmp/café")},
         {}},
        {"a Latin-1 name beside a good one",
         "file:///tmp/caf%E9.txt\r\nfile:///tmp/good.txt\r\n",
         {QStringLiteral("/tmp/good.txt")},
         {QStringLiteral("/tmp/caf%E9.txt")}},
        {"a file on another host", "file://host/p%20q\n", {QStringLiteral("//host/p q")}, {}},
        {"lines ended by LF alone, blanks around them, an empty line",
         " file:///tmp/a\t\n\n\tfile:///tmp/b \n",
         {QStringLiteral("/tmp/a"), QStringLiteral("/tmp/b")},
         {}},
        {"the last line without its end",
         "file:///tmp/a\r\nfile:///tmp/b",
         {QStringLiteral("/tmp/a"), QStringLiteral("/tmp/b")},
         {}},
        {"a sender's trailing NUL",
         QByteArray("file:///tmp/a\r\nfile:///tmp/b\0", 29),
         {QStringLiteral("/tmp/a"), QStringLiteral("/tmp/b")},
         {}},
    };
    for (const auto &c : cases) {
        QMimeData data;
        // Plain text sits beside every list, so the row with no address list shows that text alone
        // never yields files.
        data.setText(QStringLiteral("some text"));
        if (!c.uriList.isEmpty())
            data.setData(QStringLiteral("text/uri-list"), c.uriList);
        const LocalFiles files = LocalFilesOf(data);
        // The case name is streamed into each failure so a broken row can be told apart inside the
        // single loop.
        EXPECT_EQ(files.paths, c.files) << c.name;
        EXPECT_EQ(files.notText, c.notText) << c.name;
    }
}

TEST(Clipboard, RemoteTextCarriesTheMarkerAndIsSeenAsAChange)
{
    int argc = 1;
    char name[] = "clipboard_test";
    char *argv[] = {name, nullptr};
    // The platform plugin is chosen when QGuiApplication is built, so the offscreen choice must be
    // in the environment before the next line; it needs no display.
    const ScopedEnv env("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QGuiApplication app(argc, argv);
    const std::unique_ptr<platform::Clipboard> clipboard = platform::CreateSystemClipboard();
    ASSERT_TRUE(clipboard);
    int changes = 0;
    // Counts every changed signal; processEvents below gives queued clipboard notifications a
    // chance to run before the count is checked.
    QObject::connect(clipboard.get(), &platform::Clipboard::changed, [&] { ++changes; });

    ASSERT_TRUE(clipboard->setRemoteText(QStringLiteral("from afar")));
    QCoreApplication::processEvents();
    // At least one rather than exactly one, since a single set may be reported more than once.
    EXPECT_GE(changes, 1);
    EXPECT_TRUE(clipboard->hasRemoteMarker());
    EXPECT_TRUE(clipboard->hasText());
    EXPECT_EQ(clipboard->text(), QStringLiteral("from afar"));
    EXPECT_FALSE(clipboard->hasFileList());

    // Another program's copy of files: no marker, a file list, and no text of its own.
    auto files = new QMimeData;
    // One local file and one web link: the final check expects only the local path back from the
    // file list.
    files->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/one")),
                    QUrl(QStringLiteral("https://example.org/"))});
    QGuiApplication::clipboard()->setMimeData(files);
    EXPECT_FALSE(clipboard->hasRemoteMarker());
    EXPECT_FALSE(clipboard->hasText());
    EXPECT_TRUE(clipboard->hasFileList());
    const std::optional<platform::FileList> list = clipboard->fileList();
    ASSERT_TRUE(list);
    EXPECT_EQ(LocalFilesOf(*list), (LocalFiles{{QStringLiteral("/tmp/one")}, {}}));
}

TEST(Clipboard, NoneWithoutAGuiApplication)
{
    // No QGuiApplication exists here, because the one above was destroyed when its test ended, so
    // the factory yields an empty pointer.
    EXPECT_FALSE(platform::CreateSystemClipboard());
}

} // namespace
