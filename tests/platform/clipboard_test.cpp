#include "platform/desktop/clipboard.h"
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
    } cases[] = {
        {"files",
         "file:///home/u/a.txt\r\nfile:///home/u/b%20c.txt\r\n",
         {QStringLiteral("/home/u/a.txt"), QStringLiteral("/home/u/b c.txt")}},
        {"a browser's links only", "https://example.org/a\r\nhttp://example.org/b\r\n", {}},
        {"links and a file",
         "https://example.org/a\r\nfile:///tmp/x\r\n",
         {QStringLiteral("/tmp/x")}},
        {"a comment line", "# copied\r\nfile:///tmp/y\r\n", {QStringLiteral("/tmp/y")}},
        {"no address list", "", {}},
    };
    for (const auto &c : cases) {
        QMimeData data;
        data.setText(QStringLiteral("some text"));
        if (!c.uriList.isEmpty())
            data.setData(QStringLiteral("text/uri-list"), c.uriList);
        EXPECT_EQ(platform::LocalFilesOf(data), c.files) << c.name;
    }
}

TEST(Clipboard, RemoteTextCarriesTheMarkerAndIsSeenAsAChange)
{
    int argc = 1;
    char name[] = "clipboard_test";
    char *argv[] = {name, nullptr};
    const ScopedEnv env("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QGuiApplication app(argc, argv);
    const std::unique_ptr<platform::Clipboard> clipboard = platform::CreateSystemClipboard();
    ASSERT_TRUE(clipboard);
    int changes = 0;
    QObject::connect(clipboard.get(), &platform::Clipboard::changed, [&] { ++changes; });

    ASSERT_TRUE(clipboard->setRemoteText(QStringLiteral("from afar")));
    QCoreApplication::processEvents();
    EXPECT_GE(changes, 1);
    EXPECT_TRUE(clipboard->hasRemoteMarker());
    EXPECT_TRUE(clipboard->hasText());
    EXPECT_EQ(clipboard->text(), QStringLiteral("from afar"));
    EXPECT_FALSE(clipboard->hasFileList());

    // Another program's copy of files: no marker, a file list, and no text of its own.
    auto files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/one")),
                    QUrl(QStringLiteral("https://example.org/"))});
    QGuiApplication::clipboard()->setMimeData(files);
    EXPECT_FALSE(clipboard->hasRemoteMarker());
    EXPECT_FALSE(clipboard->hasText());
    EXPECT_TRUE(clipboard->hasFileList());
    EXPECT_EQ(clipboard->fileList(), QStringList{QStringLiteral("/tmp/one")});
}

TEST(Clipboard, NoneWithoutAGuiApplication)
{
    EXPECT_FALSE(platform::CreateSystemClipboard());
}

} // namespace
