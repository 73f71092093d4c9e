#include "platform/desktop/shellopen.h"

#include "support/shellopenrecorder.h"

#include <gtest/gtest.h>

namespace {

// An address whose encoded form has exactly size bytes.
QUrl AddressOfSize(qsizetype size)
{
    const QByteArray head = "https://example.com/";
    return QUrl::fromEncoded(head + QByteArray(size - head.size(), 'a'), QUrl::StrictMode);
}

TEST(ShellOpen, AnAddressTooLongForTheOpenersCommandLineIsRefusedWithItsSize)
{
    ShellOpenRecorder recorder;
    QString error;
    EXPECT_TRUE(platform::ShellOpenUrl(AddressOfSize(platform::kMaxShellOpenBytes), &error));
    EXPECT_EQ(recorder.opened().size(), 1);

    EXPECT_FALSE(platform::ShellOpenUrl(AddressOfSize(platform::kMaxShellOpenBytes + 1), &error));
    EXPECT_EQ(error, QStringLiteral("address too long (65537 bytes, at most 65536)"));
    // Beyond what the kernel takes as one argument.
    EXPECT_FALSE(platform::ShellOpenUrl(AddressOfSize(200 * 1024), &error));
    EXPECT_EQ(recorder.opened().size(), 1);
}

TEST(ShellOpen, AFailedLaunchOrABadAddressSaysSo)
{
    platform::SetShellOpenHandler([](const QUrl &) { return false; });
    QString error;
    EXPECT_FALSE(platform::ShellOpenUrl(QUrl(QStringLiteral("https://example.com/")), &error));
    EXPECT_EQ(error, QStringLiteral("the desktop's opener could not be started"));
    platform::SetShellOpenHandler({});

    EXPECT_FALSE(platform::ShellOpenUrl(QUrl(), &error));
    EXPECT_EQ(error, QStringLiteral("not a valid address"));
}

} // namespace
