/*
 * Tests the platform JSON writer and reader. JsonWriter is driven by builder calls and must give
 * compact one-line text with only quotes, backslashes and control characters escaped; calls out of
 * order throw std::logic_error. JsonReader parses exactly one top-level object from a QString or
 * from UTF-8 bytes and answers paths rooted at $ through hasPath, value, childCount and strings.
 * JsonValue handles from root() walk members and elements directly. The tests pin how repeated
 * names are handled (first place, last value), and how the reader treats malformed input, deep
 * nesting, huge lines, byte-order marks and copies of a parsed reader.
 */
#include "platform/system/json.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using platform::JsonReader;
using platform::JsonWriter;

namespace {

// One writer table row: build drives a fresh writer and expected is the exact text it must give.
struct WriterCase
{
    const char *name;
    std::function<void(JsonWriter &)> build;
    QString expected;
};

// Lets gtest print a failing parameter by its name instead of dumping the struct's bytes.
void PrintTo(const WriterCase &c, std::ostream *os)
{
    *os << c.name;
}

class JsonWriterTest : public testing::TestWithParam<WriterCase>
{};

TEST_P(JsonWriterTest, WritesExpectedText)
{
    JsonWriter writer;
    GetParam().build(writer);
    EXPECT_EQ(writer.text(), GetParam().expected);
}

// Every row opens and closes one root object except the last, which shows an untouched writer
// gives an empty text rather than {}.
const WriterCase kWriterCases[] = {
    {"SlashUnescaped",
     [](JsonWriter &w) {
         w.beginObject();
         // The forward slash is written as it is, although JSON would allow escaping it.
         w.add("path", "/home/a/b.txt");
         w.endObject();
     },
     R"({"path":"/home/a/b.txt"})"},
    {"BackslashAndQuoteEscaped",
     [](JsonWriter &w) {
         w.beginObject();
         // Each backslash and each quote in the raw value gains a backslash, and the value is
         // wrapped in quotes.
         w.add("p", R"(C:\dir\"x")");
         w.endObject();
     },
     R"({"p":"C:\\dir\\\"x\""})"},
    {"LineBreaksEscapedSoOneLine",
     [](JsonWriter &w) {
         w.beginObject();
         // CR, LF and tab become two-character escapes, so a message with line breaks still fits
         // on one line.
         w.add("m", "a\r\nb\tc");
         w.endObject();
     },
     R"({"m":"a\r\nb\tc"})"},
    {"ControlCharactersEscaped",
     [](JsonWriter &w) {
         w.beginObject();
         w.add("c", QString(QChar(0x01)) + QChar(0x1f) + QChar(0x08) + QChar(0x0c));
         w.endObject();
     },
     R"({"c":"\u0001\u001f\b\f"})"},
    {"NonAsciiRaw",
     [](JsonWriter &w) {
         w.beginObject();
         // Non-ASCII in names and values, a character outside the BMP, and U+2028 are all written
         // unescaped.
         w.add(QString::fromUtf8("n\u00e4me"),
               QString::fromUtf8("\u00e8 \u4e2d \U0001F600 \u2028"));
         w.endObject();
     },
     QString::fromUtf8("{\"n\u00e4me\":\"\u00e8 \u4e2d \U0001F600 \u2028\"}")},
    {"NameWrittenTwiceKeptInOrder",
     [](JsonWriter &w) {
         w.beginObject();
         // A repeated name is neither merged nor refused: both pairs are written where they were
         // added.
         w.add("command", "A");
         w.add("x", "1");
         w.add("command", "B");
         w.endObject();
     },
     R"({"command":"A","x":"1","command":"B"})"},
    {"NestedObjectsAndArrays",
     [](JsonWriter &w) {
         w.beginObject();
         w.add("command", "X");
         // With a name, beginObject opens a member object; without one it opens the root or an
         // array element, as in the files array below.
         w.beginObject("room");
         w.add("id", "7");
         w.beginObject("owner");
         w.add("name", "n");
         w.endObject();
         w.endObject();
         w.beginArray("files");
         w.beginObject();
         w.add("idfile", "1");
         w.endObject();
         w.beginObject();
         w.add("idfile", "2");
         w.endObject();
         w.endArray();
         w.beginArray("names");
         w.addValue("a");
         w.addValue("b\"");
         w.endArray();
         // An array with no elements closes as [].
         w.beginArray("none");
         w.endArray();
         w.endObject();
     },
     R"({"command":"X","room":{"id":"7","owner":{"name":"n"}},"files":[{"idfile":"1"},{"idfile":"2"}],"names":["a","b\""],"none":[]})"},
    {"EmptyValuesAndObject",
     [](JsonWriter &w) {
         w.beginObject();
         // Empty names and empty values are allowed and written as "".
         w.add("", "");
         w.endObject();
     },
     R"({"":""})"},
    {"NothingWritten", [](JsonWriter &) {}, QString()},
};

// The test name is the case name, so every name must be a unique identifier that gtest accepts.
INSTANTIATE_TEST_SUITE_P(Table, JsonWriterTest, testing::ValuesIn(kWriterCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(JsonWriterMisuse, Throws)
{
    // Each call order here must throw: a member, value or closer with nothing open; a bare value
    // directly in an object; a named member inside an array; closing an array with endObject; a
    // second root after the first is closed; and reading text while an object is still open.
    const std::function<void(JsonWriter &)> misuses[] = {
        [](JsonWriter &w) { w.add("a", "b"); },
        [](JsonWriter &w) { w.addValue("b"); },
        [](JsonWriter &w) { w.endObject(); },
        [](JsonWriter &w) { w.beginArray("a"); },
        [](JsonWriter &w) {
            w.beginObject();
            w.addValue("v");
        },
        [](JsonWriter &w) {
            w.beginObject();
            w.beginArray("a");
            w.add("n", "v");
        },
        [](JsonWriter &w) {
            w.beginObject();
            w.beginArray("a");
            w.endObject();
        },
        [](JsonWriter &w) {
            w.beginObject();
            w.endObject();
            w.beginObject();
        },
        [](JsonWriter &w) {
            w.beginObject();
            (void)w.text();
        },
    };
    for (size_t i = 0; i < std::size(misuses); ++i) {
        JsonWriter writer;
        // The index in the message identifies which misuse failed to throw.
        EXPECT_THROW(misuses[i](writer), std::logic_error) << "case " << i;
    }
}

TEST(JsonWriterRoundTrip, ReaderGetsBackWhatWasWritten)
{
    // The value combines a backslash, a quote, a slash, CR and LF, a control character, an
    // accented letter and a surrogate pair.
    const QString awkward = QString::fromUtf8("a\\b\"c/d\r\n\x01\u00e9\U0001F600");
    JsonWriter writer;
    writer.beginObject();
    writer.add("v", awkward);
    writer.endObject();
    JsonReader reader;
    ASSERT_TRUE(reader.parse(writer.text()));
    // Equality with the input shows the reader undoes exactly the escaping the writer applies.
    EXPECT_EQ(reader.value("$.v"), awkward);
}

// --- reader ---------------------------------------------------------------------------------

const char *const kMessage =
    R"( {"command":"FILETRANS","n":1.50,"i":-12,"big":123456789012345678901,
 "t":true,"f":false,"z":null,"s":"a\/b\\c\"\u00e9\n",
 "files":[{"idfile":"1","filename":"x"},{"idfile":"2"}],
 "names":["a","b",3],"obj":{"k":{"m":"deep"}},"empty":[],"eo":{},
 "dup":"first","dup":"second","mz":-0,"e":-0.5E+3} )";

// A path, whether hasPath must find it, and the text value must return, which is empty for a
// missing path.
struct PathCase
{
    const char *path;
    bool exists;
    QString value;
};

class JsonReaderPathTest : public testing::TestWithParam<PathCase>
{
protected:
    // Parses kMessage once for the whole suite; every parameter instance reads the same static
    // reader.
    static void SetUpTestSuite()
    {
        QString error;
        ASSERT_TRUE(reader.parse(QString::fromUtf8(kMessage), &error)) << error.toStdString();
    }
    static JsonReader reader;
};
JsonReader JsonReaderPathTest::reader;

TEST_P(JsonReaderPathTest, Answers)
{
    const PathCase &c = GetParam();
    EXPECT_EQ(reader.hasPath(c.path), c.exists);
    EXPECT_EQ(reader.value(c.path), c.value);
}

// Numbers and literals come back as spelled, as 1.50, -0 and -0.5E+3 show, and a number too big
// for a double keeps every digit. Objects and arrays come back as compact text. An index must be a
// closed, non-negative decimal, though 01 is accepted and reads element 1. Names are
// case-sensitive, a path must start with "$." followed by a name, and the repeated dup gives its
// last value.
const PathCase kPathCases[] = {
    {"$.command", true, "FILETRANS"},
    {"$.n", true, "1.50"},
    {"$.i", true, "-12"},
    {"$.big", true, "123456789012345678901"},
    {"$.t", true, "true"},
    {"$.f", true, "false"},
    {"$.z", true, "null"},
    {"$.s", true, QString::fromUtf8("a/b\\c\"\u00e9\n")},
    {"$.files[0].idfile", true, "1"},
    {"$.files[1].idfile", true, "2"},
    {"$.files[0].filename", true, "x"},
    {"$.files[1].filename", false, ""},
    {"$.files[2].idfile", false, ""},
    {"$.files[-1].idfile", false, ""},
    {"$.files[x].idfile", false, ""},
    {"$.files[]", false, ""},
    {"$.files[0", false, ""},
    {"$.files[1]", true, R"({"idfile":"2"})"},
    {"$.names[2]", true, "3"},
    {"$.obj.k.m", true, "deep"},
    {"$.obj.k", true, R"({"m":"deep"})"},
    {"$.obj.missing", false, ""},
    {"$.missing", false, ""},
    {"$.command.deeper", false, ""},
    {"$.obj[0]", false, ""},
    {"$.Command", false, ""},
    {"$..command", false, ""},
    {"$.", false, ""},
    {"command", false, ""},
    {"$.dup", true, "second"},
    {"$.empty", true, "[]"},
    {"$.mz", true, "-0"},
    {"$.e", true, "-0.5E+3"},
    {"$.files[01].idfile", true, "2"},
};

// The name replaces every character that is not a letter or digit with an underscore, then appends
// the index, since paths can collapse to one name: row 9, $.files[1].idfile, becomes
// __files_1__idfile_9.
INSTANTIATE_TEST_SUITE_P(Table, JsonReaderPathTest, testing::ValuesIn(kPathCases),
                         [](const auto &info) {
                             std::string name;
                             for (const char *p = info.param.path; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name + "_" + std::to_string(info.index);
                         });

// childCount counts an array's elements or an object's members, gives 0 for a scalar and -1 for a
// missing path; strings gives each element as value would, with the number 3 as text and objects
// as compact text.
TEST(JsonReaderQueries, ChildCountAndStrings)
{
    JsonReader reader;
    ASSERT_TRUE(reader.parse(QString::fromUtf8(kMessage)));
    EXPECT_EQ(reader.childCount("$.files"), 2);
    EXPECT_EQ(reader.childCount("$.names"), 3);
    EXPECT_EQ(reader.childCount("$.empty"), 0);
    EXPECT_EQ(reader.childCount("$.eo"), 0);
    EXPECT_EQ(reader.childCount("$.obj"), 1);
    EXPECT_EQ(reader.childCount("$.command"), 0);
    EXPECT_EQ(reader.childCount("$.missing"), -1);
    EXPECT_EQ(reader.strings("$.names"), QStringList({"a", "b", "3"}));
    EXPECT_EQ(reader.strings("$.empty"), QStringList());
    EXPECT_EQ(reader.strings("$.missing"), QStringList());
    EXPECT_EQ(reader.strings("$.files"),
              QStringList({R"({"idfile":"1","filename":"x"})", R"({"idfile":"2"})"}));
}

TEST(JsonReaderQueries, RepeatedNameKeepsFirstPlaceLastValue)
{
    JsonReader reader;
    // The second a replaces the first a's value but keeps its first position, so $ prints a before
    // b, the count is 2, and a.x is reachable.
    ASSERT_TRUE(reader.parse(R"({"a":"1","b":"2","a":{"x":"3"}})"));
    EXPECT_EQ(reader.childCount("$"), 2);
    EXPECT_EQ(reader.value("$"), R"({"a":{"x":"3"},"b":"2"})");
    EXPECT_EQ(reader.value("$.a.x"), "3");
}

TEST(JsonReaderParse, RefusesWhatIsNotOneObject)
{
    // Refused: trailing text or a second object, roots that are not objects, lone or badly paired
    // surrogate escapes, short or unknown escapes, a raw tab inside a string, comments, malformed
    // numbers and literals, unquoted names, missing separators, stray commas, mismatched or
    // unclosed brackets, a byte-order mark after whitespace or doubled, and an unquoted non-ASCII
    // value.
    const char *const bad[] = {
        "",
        "   ",
        R"({"a":"1"} x)",
        R"({"a":"1"}{"b":"2"})",
        R"({"a":"1")",
        R"({"a":'1'})",
        R"({"a":"1",})",
        R"(["a"])",
        R"("text")",
        "12",
        "null",
        R"({"a":"\ud800"})",
        R"({"a":"\udc00"})",
        R"({"a":"\ud800\u0041"})",
        R"({"a":"\u12"})",
        R"({"a":"\x"})",
        "{\"a\":\"tab\there\"}",
        R"({"a":"1"} // comment)",
        R"({"a":01})",
        R"({"a":1.})",
        R"({"a":.5})",
        R"({"a":-})",
        R"({"a":1e})",
        R"({"a":+1})",
        R"({"a":tru})",
        R"({"a":truex})",
        R"({"a" "1"})",
        R"({"a":"1" "b":"2"})",
        R"({a:"1"})",
        R"({,})",
        R"({"a":[1,]})",
        R"({"a":[,1]})",
        R"({"a":[1}})",
        R"({"a":{"b":"1"])",
        R"({"a":"1")",
        "{\"a\":\"unterminated",
        " \xEF\xBB\xBF{}",
        "\xEF\xBB\xBF\xEF\xBB\xBF{}",
        "{\"a\":\xC3\xA9}",
    };
    for (const char *text : bad) {
        JsonReader reader;
        // A good parse comes first, so the checks below show that a failed parse drops the earlier
        // object instead of keeping it.
        ASSERT_TRUE(reader.parse(R"({"old":"1"})"));
        QString error;
        EXPECT_FALSE(reader.parseUtf8(text, &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
        EXPECT_FALSE(reader.isValid()) << text;
        EXPECT_FALSE(reader.hasPath("$.old")) << text;
        EXPECT_FALSE(reader.hasPath("$")) << text;
    }
}

TEST(JsonReaderParse, AcceptsWhatIsOneObject)
{
    // Whitespace around the object, one leading byte-order mark, nested empty containers and
    // numbers of any length all parse.
    const char *const good[] = {
        "{}",
        " \t\r\n{ } \r\n",
        "\xEF\xBB\xBF{\"a\":\"1\"}", // a byte-order mark before the object
        R"({"a":[[],{},[{}]],"b":{"c":[true,false,null]}})",
        R"({"n":[0,-0,1.5,-1.5e10,2E-3,123456789012345678901234567890]})",
    };
    for (const char *text : good) {
        JsonReader reader;
        QString error;
        EXPECT_TRUE(reader.parseUtf8(text, &error)) << text << ": " << error.toStdString();
    }
}

// Strings and names come back exactly as sent, whatever their characters and escapes.
TEST(JsonReaderParse, TextComesBackExactly)
{
    const struct
    {
        const char *line;
        const char *path;
        QString value;
    } cases[] = {
        {"{\"v\":\"\xEF\xBB\xBFx\"}", "$.v", QString(QChar(0xFEFF)) + u'x'},
        {R"({"v":"\ufeffx"})", "$.v", QString(QChar(0xFEFF)) + u'x'},
        {R"({"v":"\ufeff\ufeff"})", "$.v", QString(2, QChar(0xFEFF))},
        {"{\"\xEF\xBB\xBFn\":\"1\"}", "$.\xEF\xBB\xBFn", "1"},
        {R"({"v":"\ud83d\ude00 \u00e9\u0000!"})", "$.v",
         QString::fromUtf8("\U0001F600 \u00e9") + QChar(0) + u'!'},
        {R"({"v":"a\/b\\c\"d\b\f\n\r\t"})", "$.v", "a/b\\c\"d\b\f\n\r\t"},
        // Bytes that are no UTF-8 read as U+FFFD, as a decoder of the whole line gives them.
        {"{\"v\":\"a\xC3(b\xFF\"}", "$.v", QString::fromUtf8("a\xC3(b\xFF")},
        {R"({"a\u0062":"escaped name"})", "$.ab", "escaped name"},
    };
    for (const auto &c : cases) {
        JsonReader reader;
        QString error;
        ASSERT_TRUE(reader.parseUtf8(c.line, &error)) << c.line << ": " << error.toStdString();
        EXPECT_EQ(reader.value(QString::fromUtf8(c.path)), c.value) << c.line;
    }
}

// A name hidden behind a U+FEFF is another name: it neither hides nor replaces the real one.
TEST(JsonReaderParse, ByteOrderMarkInANameIsPartOfTheName)
{
    // One line spells the second name with an escape and the other with raw bytes; in both, that
    // name stays a separate member, so command keeps HIDEAPP and the object has two members.
    for (const char *line : {"{\"command\":\"HIDEAPP\",\"\\ufeffcommand\":\"QUIT\"}",
                             "{\"command\":\"HIDEAPP\",\"\xEF\xBB\xBF"
                             "command\":\"QUIT\"}"}) {
        JsonReader reader;
        ASSERT_TRUE(reader.parseUtf8(line)) << line;
        EXPECT_EQ(reader.value("$.command"), "HIDEAPP") << line;
        EXPECT_EQ(reader.childCount("$"), 2) << line;
    }
}

TEST(JsonReaderParse, ErrorQuotesOnlyAFewBytesOfAHugeLine)
{
    // Two runs of 1 << 20 bytes: the x run is a valid string, while the y run is no valid value,
    // so the error must quote near the y's and stay under 200 characters.
    const QByteArray line =
        "{\"a\":\"" + QByteArray(1 << 20, 'x') + "\",\"b\":" + QByteArray(1 << 20, 'y') + "}";
    JsonReader reader;
    QString error;
    EXPECT_FALSE(reader.parseUtf8(line, &error));
    EXPECT_LT(error.size(), 200) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("yyyy"))) << error.toStdString();
}

TEST(JsonReaderParse, RefusesDeepNestingWithoutCrashing)
{
    // 100000 nested arrays must fail with an error rather than exhaust the stack; the same reader
    // then still parses 100 levels.
    const QString deep =
        "{\"a\":" + QString("[").repeated(100000) + QString("]").repeated(100000) + "}";
    JsonReader reader;
    QString error;
    EXPECT_FALSE(reader.parse(deep, &error));
    EXPECT_FALSE(error.isEmpty());

    const QString fine = "{\"a\":" + QString("[").repeated(100) + QString("]").repeated(100) + "}";
    EXPECT_TRUE(reader.parse(fine));
}

// An escaped name and its plain spelling are one name.
TEST(JsonReaderQueries, RepeatedNameSpelledWithAnEscape)
{
    JsonReader reader;
    ASSERT_TRUE(reader.parse(R"({"a":"1","\u0061":"2","b":"3"})"));
    EXPECT_EQ(reader.value("$"), R"({"a":"2","b":"3"})");
}

// Wide objects are looked up through an index: repeated names must still land in the first
// place, whether the first was seen before the index existed or after.
TEST(JsonReaderQueries, RepeatedNamesInAWideObject)
{
    // Builds members m0 to m99, each followed by a comma, so the appended tail repeats m3 twice
    // and m70 once and closes the object, keeping the count at 100.
    QString line = QStringLiteral("{");
    for (int i = 0; i < 100; ++i)
        line += QStringLiteral("\"m%1\":\"%1\",").arg(i);
    line += QStringLiteral(R"("m3":"three","m70":{"x":"seventy"},"m3":"last"})");
    JsonReader reader;
    ASSERT_TRUE(reader.parse(line));
    EXPECT_EQ(reader.childCount("$"), 100);
    EXPECT_EQ(reader.value("$.m3"), "last");
    EXPECT_EQ(reader.value("$.m70.x"), "seventy");
    EXPECT_EQ(reader.value("$.m99"), "99");
    EXPECT_FALSE(reader.hasPath("$.m100"));
    QStringList names;
    // Iterating the root yields members in first-seen order, so a repeated name keeps its original
    // index.
    for (const platform::JsonValue &member : reader.root())
        names << member.name();
    ASSERT_EQ(names.size(), 100);
    EXPECT_EQ(names[3], "m3");
    EXPECT_EQ(names[70], "m70");
    EXPECT_EQ(names[99], "m99");
}

TEST(JsonValueTest, MembersOfOneObjectInOneCall)
{
    JsonReader reader;
    ASSERT_TRUE(reader.parseUtf8(kMessage));
    // members returns one handle per requested name, in the order asked; a missing name gives an
    // empty handle that tests false.
    const auto [command, files, missing, dup] =
        reader.root().members({"command", "files", "missing", "dup"});
    EXPECT_EQ(command.text(), "FILETRANS");
    EXPECT_TRUE(files.isArray());
    EXPECT_EQ(files.at(1).member("idfile").text(), "2");
    // Indexes past the end or negative give empty handles.
    EXPECT_FALSE(files.at(2));
    EXPECT_FALSE(files.at(-1));
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.text(), QString());
    // An empty handle answers like a missing path: empty text and a childCount of -1.
    EXPECT_EQ(missing.childCount(), -1);
    EXPECT_EQ(dup.text(), "second");

    // Asking a string or an array for members gives nothing.
    const auto [none] = command.members({"x"});
    EXPECT_FALSE(none);
    // member on an array, at on an object and the root of a reader that parsed nothing all give
    // empty handles.
    EXPECT_FALSE(files.member("idfile"));
    EXPECT_FALSE(reader.root().at(0));
    EXPECT_FALSE(JsonReader().root());
    EXPECT_FALSE(JsonReader().root().member("command"));
}

TEST(JsonValueTest, WalksMembersAndElementsInOrder)
{
    JsonReader reader;
    ASSERT_TRUE(reader.parse(R"({"a":"1","b":["x",{"c":"2"}],"a":"3"})"));
    QStringList seen;
    for (const platform::JsonValue &member : reader.root())
        seen << member.name() + u'=' + member.text();
    // The repeated a appears once, in first place with its last value, and an array member's text
    // is its compact JSON.
    EXPECT_EQ(seen, QStringList({"a=3", R"(b=["x",{"c":"2"}])"}));
    seen.clear();
    for (const platform::JsonValue &element : reader.root().member("b"))
        seen << element.name() + u'=' + element.text();
    // Array elements have empty names.
    EXPECT_EQ(seen, QStringList({"=x", R"(={"c":"2"})"}));
    EXPECT_EQ(reader.root().member("b").at(1).member("c").text(), "2");
}

// Texts of repeated values are shared between lines: thousands of values, each read several
// times and mixed with values seen once, must still each come back as sent.
TEST(JsonValueTest, RepeatedValuesComeBackAsSent)
{
    // Three rounds of 6000 fresh readers: id and name repeat across rounds, once differs every
    // time, and empty must stay empty.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 6000; ++i) {
            const QByteArray id = QByteArray::number(i);
            const QByteArray once = "once " + QByteArray::number(round) + '.' + id;
            JsonReader reader;
            ASSERT_TRUE(reader.parseUtf8(R"({"id":")" + id + R"(","name":"/home/file )" + id +
                                         R"(.txt","once":")" + once + R"(","empty":""})"));
            const auto [readId, name, readOnce, empty] =
                reader.root().members({"id", "name", "once", "empty"});
            // ASSERT stops at the first wrong text instead of reporting thousands of failures.
            ASSERT_EQ(readId.text(), QString::fromLatin1(id));
            ASSERT_EQ(name.text(), "/home/file " + QString::fromLatin1(id) + ".txt");
            ASSERT_EQ(readOnce.text(), QString::fromLatin1(once));
            ASSERT_TRUE(empty.text().isEmpty());
        }
    }
}

TEST(JsonReaderParse, CopiesShareTheParsedLine)
{
    JsonReader first;
    ASSERT_TRUE(first.parse(R"({"command":"A"})"));
    // After the original parses again, the copy still reads A: a new parse must leave what earlier
    // copies see untouched.
    const JsonReader copy = first;
    ASSERT_TRUE(first.parse(R"({"command":"B"})"));
    EXPECT_EQ(copy.value("$.command"), "A");
    EXPECT_EQ(first.value("$.command"), "B");
}

} // namespace
