#include "platform/desktop/selectioncontent.h"
#include "support/qtprinters.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A long list is neither parsed when it is kept nor copied when it is read: the readings get the
// very bytes that came, and the toolkit's own readings of the content still work.
TEST(SelectionContent, TheAddressListIsGivenAsRead)
{
    const QByteArray addresses = "file:///tmp/a%20b\r\n# a comment\r\nhttps://example.org/\r\n";
    platform::SelectionContent content;
    content.setText(QStringLiteral("copied"));
    content.setAddressList(addresses);

    EXPECT_EQ(content.formats(),
              QStringList({QStringLiteral("text/plain"), QStringLiteral("text/uri-list")}));
    EXPECT_TRUE(content.hasFormat(QStringLiteral("text/uri-list")));
    EXPECT_FALSE(content.hasFormat(QStringLiteral("text/html")));
    const QByteArray read = content.data(QStringLiteral("text/uri-list"));
    EXPECT_EQ(read.constData(), addresses.constData());
    EXPECT_EQ(content.text(), QStringLiteral("copied"));
    EXPECT_EQ(content.urls(), QList<QUrl>({QUrl(QStringLiteral("file:///tmp/a%20b")),
                                           QUrl(QStringLiteral("# a comment")),
                                           QUrl(QStringLiteral("https://example.org/"))}));

    platform::SelectionContent none;
    EXPECT_FALSE(none.hasFormat(QStringLiteral("text/uri-list")));
    EXPECT_TRUE(none.formats().isEmpty());
}

} // namespace
