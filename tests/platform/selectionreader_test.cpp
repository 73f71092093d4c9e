// Reading the CLIPBOARD selection of other X clients on a private X server: owners that answer
// (whole or in pieces) and one that never answers.
#include "platform/desktop/clipboard.h"
#include "platform/desktop/selectionreader.h"
#include "support/localfiles.h"
#include "support/qtprinters.h"
#include "support/qtwait.h"
#include "support/scopedenv.h"
#include "support/xclipboardowner.h"
#include "support/xvfbdisplay.h"

#include <QMimeData>
#include <QTimer>

#include <gtest/gtest.h>
#include <optional>

namespace platform {
namespace {

using namespace std::chrono_literals;

class SelectionReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!XvfbDisplay::toolsAvailable())
            GTEST_SKIP() << "Xvfb, xdotool, xwininfo or dbus-daemon missing";
        ASSERT_TRUE(x.start()) << x.error().toStdString();
        display.emplace("DISPLAY", x.display().toLocal8Bit());
        // Owners that answer get a bound no busy machine reaches; the silent ones the real one.
        useBound(8s);
    }

    void useBound(std::chrono::milliseconds bound)
    {
        reader = std::make_unique<SelectionReader>(
            bound, [this](std::unique_ptr<QMimeData> data) { content = std::move(data); },
            [this](const QString &why) { failures << why; });
    }

    // Reads and waits for the outcome.
    bool readNow()
    {
        content.reset();
        failures.clear();
        reader->read();
        return PumpUntil([&] { return content || !failures.isEmpty(); });
    }

    ScopedCoreApp app;
    XvfbDisplay x;
    std::optional<ScopedEnv> display;
    std::unique_ptr<SelectionReader> reader;
    std::unique_ptr<QMimeData> content;
    QStringList failures;
};

TEST_F(SelectionReaderTest, WhatAnOwnerAnswersWholeOrInPieces)
{
    const QByteArray longText(100'000, 'x');
    const QByteArray addresses = "file:///tmp/a%20b\r\nfile:///tmp/c\r\n";
    const QByteArray marker(kRemoteMarkerMimeType);
    const struct
    {
        const char *name;
        QList<XClipboardOwner::Target> targets;
        int pieceBytes;
        QStringList formats;
        QString text;
        QStringList files;
    } cases[] = {
        {"UTF-8 text",
         {{"UTF8_STRING", QStringLiteral(u"é ü").toUtf8()}, {"STRING", "?"}},
         0,
         {QStringLiteral("text/plain")},
         QStringLiteral(u"é ü"),
         {}},
        {"Latin-1 text only",
         {{"STRING", "caf\xE9"}},
         0,
         {QStringLiteral("text/plain")},
         QStringLiteral(u"café"),
         {}},
        {"a MIME text",
         {{"text/plain;charset=utf-8", "mime"}},
         0,
         {QStringLiteral("text/plain")},
         QStringLiteral("mime"),
         {}},
        {"text and files",
         {{"text/uri-list", addresses}, {"UTF8_STRING", "t"}},
         0,
         {QStringLiteral("text/plain"), QStringLiteral("text/uri-list")},
         QStringLiteral("t"),
         {QStringLiteral("/tmp/a b"), QStringLiteral("/tmp/c")}},
        {"the remote marker",
         {{marker, "1"}, {"UTF8_STRING", "ours"}},
         0,
         {QString::fromLatin1(marker), QStringLiteral("text/plain")},
         QStringLiteral("ours"),
         {}},
        {"long text and files in pieces",
         {{"UTF8_STRING", longText}, {"text/uri-list", addresses}},
         4096,
         {QStringLiteral("text/plain"), QStringLiteral("text/uri-list")},
         QString::fromLatin1(longText),
         {QStringLiteral("/tmp/a b"), QStringLiteral("/tmp/c")}},
        {"nothing this side reads", {{"image/png", "png"}}, 0, {}, QString(), {}},
    };
    for (const auto &c : cases) {
        XClipboardOwner owner;
        ASSERT_TRUE(owner.answer(x.display(), c.targets, c.pieceBytes))
            << owner.error().toStdString();
        ASSERT_TRUE(readNow()) << c.name;
        ASSERT_TRUE(content) << c.name << ": " << failures.join(u'\n').toStdString();
        EXPECT_EQ(content->formats(), c.formats) << c.name;
        EXPECT_EQ(content->text(), c.text) << c.name;
        EXPECT_EQ(LocalFilesOf(*content).paths, c.files) << c.name;
    }
}

TEST_F(SelectionReaderTest, WithoutAnOwnerTheContentIsEmpty)
{
    ASSERT_TRUE(readNow());
    ASSERT_TRUE(content) << failures.join(u'\n').toStdString();
    EXPECT_TRUE(content->formats().isEmpty());
}

TEST_F(SelectionReaderTest, AnOwnerThatNeverAnswersIsGivenUpThoughItKeepsChanging)
{
    useBound(1000ms);
    XClipboardOwner silent;
    ASSERT_TRUE(silent.ignore(x.display(), 200ms)) << silent.error().toStdString();
    // Every change starts the read over, and still the read ends.
    QTimer changes;
    QObject::connect(&changes, &QTimer::timeout, [&] { reader->read(); });
    changes.start(100);
    ASSERT_TRUE(readNow());
    EXPECT_FALSE(content);
    EXPECT_EQ(failures, QStringList{QStringLiteral("its owner did not answer within 1000 ms")});
    EXPECT_GT(silent.requests(), 0);
}

TEST_F(SelectionReaderTest, ANewOwnerReplacesOneThatDoesNotAnswer)
{
    XClipboardOwner silent;
    ASSERT_TRUE(silent.ignore(x.display(), 24h));
    reader->read();
    ASSERT_TRUE(PumpUntil([&] { return silent.requests() > 0; }));
    XClipboardOwner owner;
    ASSERT_TRUE(owner.answer(x.display(), {{"UTF8_STRING", "the new one"}}));
    ASSERT_TRUE(readNow());
    ASSERT_TRUE(content) << failures.join(u'\n').toStdString();
    EXPECT_EQ(content->text(), QStringLiteral("the new one"));
}

} // namespace
} // namespace platform
