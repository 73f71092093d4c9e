/*
 * Checks three tray-command helpers by their results alone. BalloonText turns stars into line
 * breaks. ReadMenuUpdate collects numbered label and status pairs from a parsed JSON object.
 * WebAddressRefusal decides whether an address may be opened, and otherwise returns a reason. Each
 * test walks a table of cases and tags every failed expectation with that case's input or name, so
 * the failing row can be found.
 */
#include "trayagent/traycommands.h"

#include "platform/system/json.h"

#include <gtest/gtest.h>

using namespace trayagent;

namespace {

// Each star becomes CRLF on its own: "a*b**c" yields an empty line between b and c, and stars at
// either end put breaks at those ends.
TEST(TrayCommands, EveryStarOfABalloonIsALineBreak)
{
    const struct
    {
        const char *text, *expected;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"one*two", "one\r\ntwo"},
        {"a*b**c", "a\r\nb\r\n\r\nc"},
        {"*edge*", "\r\nedge\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BalloonText(c.text), QString::fromUtf8(c.expected)) << c.text;
}

// Index i reads "labeli" and "statusi" for i below the "labels" count. A missing label drops that
// entry, so later captions move up, while a missing or non-numeric status reads as 0. In the
// huge-count case only label7 (status 1) and label1999999999 (no status, so 0) come back.
TEST(TrayCommands, MenuUpdateTakesTheLabelsThatArePresentInOrder)
{
    const struct
    {
        const char *name;
        const char *json;
        QStringList captions;
        QList<int> statuses;
    } cases[] = {
        {"all four",
         R"({"labels":"4","label0":"A","status0":"1","label1":"B","status1":"0",)"
         R"("label2":"C","status2":"2","label3":"D","status3":"1"})",
         {"A", "B", "C", "D"},
         {1, 0, 2, 1}},
        {"a missing label moves the later ones down",
         R"({"labels":"3","label0":"A","status0":"1","status1":"1","label2":"C","status2":"1"})",
         {"A", "C"},
         {1, 1}},
        {"status missing or not a number is 0",
         R"({"labels":"2","label0":"A","label1":"B","status1":"yes"})",
         {"A", "B"},
         {0, 0}},
        {"labels beyond the count are not read",
         R"({"labels":"1","label0":"A","status0":"1","label1":"B","status1":"1"})",
         {"A"},
         {1}},
        {"a count that is not a number reads nothing", R"({"labels":"many","label0":"A"})", {}, {}},
        {"zero", R"({"labels":"0","label0":"A"})", {}, {}},
        {"leading zeros are other names", R"({"labels":"2","label01":"X","label1":"B"})",
         {"B"},
         {0}},
        {"a huge count reads only what is there",
         R"({"labels":"2000000000","label7":"H","status7":"1","label1999999999":"Z"})",
         {"H", "Z"},
         {1, 0}},
    };
    // ASSERT_TRUE returns from the whole test on the first JSON that fails to parse, so no case is
    // checked against an unparsed reader.
    for (const auto &c : cases) {
        platform::JsonReader json;
        ASSERT_TRUE(json.parse(QString::fromUtf8(c.json))) << c.name;
        const MenuUpdate update = ReadMenuUpdate(json);
        EXPECT_EQ(update.captions, c.captions) << c.name;
        EXPECT_EQ(update.statuses, c.statuses) << c.name;
    }
}

TEST(TrayCommands, OnlyWebAddressesWithAHostAreOpenedAndARefusalSaysWhy)
{
    const struct
    {
        const char *url;
        const char *refusal; // empty: opened
    } cases[] = {
        {"https://example.com/a?b=c", ""},
        {"http://example.com", ""},
        {"HTTPS://EXAMPLE.COM/", ""},
        {"https://user@example.com:8443/x", ""},
        {"", "empty address"},
        {"https:///nohost", "no host in the address"},
        {"https:", "no host in the address"},
        {"file:///etc/passwd", R"(not a web address (scheme "file"))"},
        {"javascript:alert(1)", R"(not a web address (scheme "javascript"))"},
        {"mailto:a@example.com", R"(not a web address (scheme "mailto"))"},
        {"/etc/passwd", "not an absolute address (no scheme)"},
        {"-x", "not an absolute address (no scheme)"},
        {"https://example.com/a b", "not a valid address: Invalid path (character ' ' not permitted)"},
        {" https://example.com/", "not a valid address: Invalid path (character ' ' not permitted)"},
        {"https://example.com/\"x", R"(not a valid address: Invalid path (character '"' not permitted))"},
        {"https://example.com/?q=\"", R"(not a valid address: Invalid query (character '"' not permitted))"},
        {"https://example.com/#a b", "not a valid address: Invalid fragment (character ' ' not permitted)"},
        {"https://exa mple.com/", "not a valid address: Invalid hostname (contains invalid characters)"},
        {"https://user name@example.com", "not a valid address: Invalid user name (character ' ' not permitted)"},
        {"https://example.com:99999/", "not a valid address: Invalid port or port number out of range"},
        {"https://example.com/%zz", "not a valid address: Invalid path (character '%' not permitted)"},
        {"https://example.com/\x01", "not a valid address: Invalid path (character 'U+0001' not permitted)"},
    };
    for (const auto &c : cases) {
        // StrictMode makes QUrl report spaces, quotes, bad percent escapes and control characters
        // as errors instead of encoding them, which is what produces the error texts in the table.
        const QString refusal =
            WebAddressRefusal(QUrl(QString::fromUtf8(c.url), QUrl::StrictMode));
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal)) << c.url;
        // The address may carry a token: no reason repeats it.
        EXPECT_FALSE(refusal.contains(QLatin1String("example"))) << c.url;
    }
}

} // namespace
