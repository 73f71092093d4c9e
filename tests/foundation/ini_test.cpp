/*
 * Tests the ini helpers. Value escaping and unescaping follow a fixed table, and reading looks up
 * a section and key ignoring case and surrounding blanks. Writing changes or adds one line and
 * keeps every other byte, the line ends and the file's encoding. A write that would not read back
 * as given, or that the encoding cannot hold, is refused and the file stays as it was. Each file
 * test works in its own temporary folder.
 */
#include "foundation/ini.h"
#include "support/testlog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct EscapeCase
{
    const char *plain;
    const char *encoded;
};

// "=", "[" and "]" are always escaped; a double quote is escaped only when quotes enclose the
// text; "&" is never escaped.
const EscapeCase kEscapes[] = {
    {"", ""},
    {"Hello", "Hello"},
    {"a=b", "a&#61;b"},
    {"[x]", "&#91;x&#93;"},
    {"k[1]=v", "k&#91;1&#93;&#61;v"},
    {"===", "&#61;&#61;&#61;"},
    // Double quotes only when they enclose the text; then every one of them.
    {"\"quoted\"", "&#34;quoted&#34;"},
    {"\"a \"b\" c\"", "&#34;a &#34;b&#34; c&#34;"},
    {"\"", "&#34;"},
    {"say \"hi\"", "say \"hi\""},
    {"\"open", "\"open"},
    {"close\"", "close\""},
    // Enclosing quotes around other escapes.
    {"\"[\"", "&#34;&#91;&#34;"},
    // "&" is never escaped.
    {"a&b &amp;", "a&b &amp;"},
    {"Grüße = ok", "Grüße &#61; ok"},
};

TEST(IniValues, EncodeAndDecodeFollowTheTable)
{
    for (const EscapeCase &c : kEscapes) {
        const QString plain = QString::fromUtf8(c.plain);
        const QString encoded = QString::fromUtf8(c.encoded);
        EXPECT_EQ(IniEncodeValue(plain), encoded) << c.plain;
        EXPECT_EQ(IniDecodeValue(encoded), plain) << c.encoded;
    }
}

TEST(IniValues, DecodeTurnsLiteralEscapesIntoCharacters)
{
    // Because "&" is left alone, "&#61;" typed by hand survives encoding and then decodes to "=".
    // So text holding a literal escape does not come back as it went in.
    EXPECT_EQ(IniDecodeValue(IniEncodeValue("typed &#61; by hand")), "typed = by hand");
    EXPECT_EQ(IniDecodeValue("&#91;&#93;&#61;&#34;"), "[]=\"");
    // A decoded character never forms a new escape with its neighbours.
    EXPECT_EQ(IniDecodeValue("&#38;#61;"), "&#38;#61;");
    EXPECT_EQ(IniDecodeValue("&&#35;61;"), "&&#35;61;");
    EXPECT_EQ(IniDecodeValue("&#9"), "&#9");
}

class IniFileTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // An ASSERT in a helper returns from the helper only, so the calling test carries on.
    void writeBytes(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QByteArray readBytes(const QString &name) const
    {
        QFile f(path(name));
        // A file that cannot be opened reads as empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(IniFileTest, ReadsValuesIgnoringCaseAndBlanks)
{
    writeBytes("a.ini", "; comment\r\n"
                        "orphan=before any section\r\n"
                        "[Remote]\r\n"
                        "  PID = 4242  \r\n"
                        "pid=second\r\n"
                        "quoted=\"  padded  \"\r\n"
                        "single='x'\r\n"
                        "lone=\"\r\n"
                        "escaped=a&#61;b\r\n"
                        "empty=\r\n"
                        "[other]\r\n"
                        "pid=1\r\n");
    const QString file = path("a.ini");
    // The first matching entry wins: "pid=second" is never read, though its key matches when case
    // is ignored. Blanks around the name and value are trimmed.
    EXPECT_EQ(IniReadString(file, "remote", "pid", "d", false), "4242");
    EXPECT_EQ(IniReadString(file, "REMOTE", "Pid", "d", true), "4242");
    EXPECT_EQ(IniReadString(file, "other", "pid", "d", true), "1");
    // Matching enclosing quotes, double or single, are stripped and the blanks inside them kept. A
    // lone quote stays as it is.
    EXPECT_EQ(IniReadString(file, "remote", "quoted", "d", false), "  padded  ");
    EXPECT_EQ(IniReadString(file, "remote", "single", "d", false), "x");
    EXPECT_EQ(IniReadString(file, "remote", "lone", "d", false), "\"");
    // Decoding happens only when asked, per call.
    EXPECT_EQ(IniReadString(file, "remote", "escaped", "d", false), "a&#61;b");
    EXPECT_EQ(IniReadString(file, "remote", "escaped", "d", true), "a=b");
    EXPECT_EQ(IniReadString(file, "remote", "empty", "d", true), "");
    // An entry above the first section header belongs to no section.
    EXPECT_EQ(IniReadString(file, "remote", "orphan", "d", true), "d");
    EXPECT_EQ(IniReadString(file, "remote", "missing", "d", true), "d");
    EXPECT_EQ(IniReadString(file, "nosection", "pid", "d", true), "d");
}

TEST_F(IniFileTest, MissingFileGivesTheDefaultDecodedWhenAsked)
{
    const QString file = path("none.ini");
    EXPECT_EQ(IniReadString(file, "s", "k", "x&#61;y", true), "x=y");
    EXPECT_EQ(IniReadString(file, "s", "k", "x&#61;y", false), "x&#61;y");
    // Reading never creates the file it was asked for.
    EXPECT_FALSE(QFile::exists(file));
}

// What is planted in place of an ini file is neither read nor replaced, nothing waits on it,
// and each refusal is one error line.
TEST_F(IniFileTest, WhatIsNotARegularFileIsRefusedWithALine)
{
    // The FIFO has no writer and /dev/zero never ends, so opening or reading either as a file
    // could hang the test.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("adir.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.ini")).constData(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(path("zero.ini")).constData()), 0);
    for (const char *name : {"adir.ini", "fifo.ini", "zero.ini"}) {
        TestLog log;
        // The read returns "" rather than the default, which keeps a refusal apart from a missing
        // entry.
        EXPECT_EQ(IniReadString(path(name), "s", "k", "default", true), "") << name;
        EXPECT_FALSE(IniWriteString(path(name), "s", "k", "v", true)) << name;
        const QStringList lines = log.texts();
        // Exactly one line from the read and one from the write, each starting with the function's
        // tag and the path.
        ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines[0].startsWith("[UNA_IniFunctions.IniReadString] " + path(name)))
            << lines[0].toStdString();
        EXPECT_TRUE(lines[1].startsWith("[UNA_IniFunctions.IniWriteString] " + path(name)))
            << lines[1].toStdString();
    }
}

TEST_F(IniFileTest, WriteCreatesTheFileAndReadsBack)
{
    const QString file = path("pid_viewer.ini");
    ASSERT_TRUE(IniWriteString(file, "viewer", "pid", "1234", true));
    // A new file gets the section header, then the entry, with "\n" line ends.
    EXPECT_EQ(readBytes("pid_viewer.ini"), "[viewer]\npid=1234\n");
    EXPECT_EQ(IniReadString(file, "viewer", "pid", "", true), "1234");

    ASSERT_TRUE(IniWriteString(file, "viewer", "note", "\"a=[b]\"", true));
    EXPECT_EQ(IniReadString(file, "viewer", "note", "", true), "\"a=[b]\"");
    // Without decoding, the stored form shows every escape: the enclosing quotes, "=", "[" and
    // "]".
    EXPECT_EQ(IniReadString(file, "viewer", "note", "", false), "&#34;a&#61;&#91;b&#93;&#34;");
}

TEST_F(IniFileTest, WriteKeepsEveryOtherLine)
{
    const QByteArray before = "; kept comment\r\n"
                              "[inbox]\r\n"
                              "pid=10\r\n"
                              "\r\n"
                              "[remote]\r\n"
                              "Pid = 77 \r\n"
                              "other=keep me\r\n"
                              "\r\n"
                              "[tail]\r\n"
                              "x=1\r\n";
    writeBytes("p.ini", before);
    const QString file = path("p.ini");

    ASSERT_TRUE(IniWriteString(file, "REMOTE", "pid", "88", true));
    // The matching line is rewritten as pid=88 without the blanks it had; its CRLF and every other
    // line stay.
    EXPECT_EQ(readBytes("p.ini"), QByteArray(before).replace("Pid = 77 ", "pid=88"));

    ASSERT_TRUE(IniWriteString(file, "inbox", "extra", "e", true));
    ASSERT_TRUE(IniWriteString(file, "new", "k", "v", true));
    // The new key goes after the section's last entry and before the blank line. The new section
    // goes at the end, and both use the file's CRLF.
    EXPECT_EQ(readBytes("p.ini"), "; kept comment\r\n"
                                  "[inbox]\r\n"
                                  "pid=10\r\n"
                                  "extra=e\r\n"
                                  "\r\n"
                                  "[remote]\r\n"
                                  "pid=88\r\n"
                                  "other=keep me\r\n"
                                  "\r\n"
                                  "[tail]\r\n"
                                  "x=1\r\n"
                                  "[new]\r\n"
                                  "k=v\r\n");
    EXPECT_EQ(IniReadString(file, "remote", "other", "", true), "keep me");
}

TEST_F(IniFileTest, WriteKeepsTheBytesOfALegacyCodePage)
{
    // "Müller" in Latin-1 is not valid UTF-8; a rewrite must not touch it.
    const QByteArray before = "[user]\nname=M\xFCller\n";
    writeBytes("l.ini", before);
    ASSERT_TRUE(IniWriteString(path("l.ini"), "user", "pid", "5", true));
    // The appended line follows the file's "\n" ends, and the Latin-1 byte still reads back as
    // "ü".
    EXPECT_EQ(readBytes("l.ini"), QByteArray(before) + "pid=5\n");
    EXPECT_EQ(IniReadString(path("l.ini"), "user", "name", "", true), QString::fromUtf8("Müller"));
}

TEST_F(IniFileTest, WriteThatWouldChangeHowTheOtherEntriesReadIsRefused)
{
    // Latin-1 for "Müller" and "Â°C"; with the only byte that is not UTF-8 gone from the file,
    // "Â°C" would read as UTF-8 ("°C").
    const QByteArray before = "[user]\nname=M\xFCller\nsign=\xC2\xB0"
                              "C\n";
    writeBytes("l.ini", before);
    EXPECT_FALSE(IniWriteString(path("l.ini"), "user", "name", "Mueller", true));
    EXPECT_EQ(readBytes("l.ini"), before);
    // The refused write leaves every byte in place, so "sign" still reads as the two Latin-1
    // characters.
    EXPECT_EQ(IniReadString(path("l.ini"), "user", "sign", "", true), QString::fromUtf8("Â°C"));
}

TEST_F(IniFileTest, ReadsAFileWithAByteOrderMark)
{
    // The UTF-16 code units of text are copied as they lie in memory, after the FF FE mark.
    QByteArray utf16("\xFF\xFE", 2);
    const QString text = QStringLiteral("[s]\r\nk=Grüße\r\n");
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    writeBytes("u.ini", utf16);
    EXPECT_EQ(IniReadString(path("u.ini"), "s", "k", "", true), QString::fromUtf8("Grüße"));
    ASSERT_TRUE(IniWriteString(path("u.ini"), "s", "n", "1", true));
    // The rewrite keeps the byte order mark, and both entries read back.
    EXPECT_TRUE(readBytes("u.ini").startsWith(QByteArray("\xFF\xFE", 2)));
    EXPECT_EQ(IniReadString(path("u.ini"), "s", "k", "", true), QString::fromUtf8("Grüße"));
    EXPECT_EQ(IniReadString(path("u.ini"), "s", "n", "", true), "1");
}

// What is written must read back as it was: a value that reading would trim or unquote goes
// inside double quotes; an entry that cannot read back is refused and leaves the file alone.
TEST_F(IniFileTest, WriteGivesBackWhatReadGetsOrRefuses)
{
    const QByteArray before = "; c\r\n[s]\r\nk=old\r\n[t]\r\nx=1\r\n";
    struct Case
    {
        const char *section;
        const char *ident;
        const char *value;
        bool encode;
        const char *line; // the line that replaces "k=old"; nullptr: refused
    };
    // Leading or trailing blanks, or enclosing single quotes, make the writer add double quotes.
    // An enclosing pair of double quotes gets another pair when not encoded and becomes escapes
    // when encoded. A lone quote, a lone apostrophe and "b]" read back as themselves, so they are
    // written bare. "S"/"K" finds [s] and replaces k=old with the key as given.
    const Case cases[] = {
        {"s", "k", "plain", true, "k=plain"},
        {"s", "k", "", true, "k="},
        {"s", "k", "  padded  ", true, "k=\"  padded  \""},
        {"s", "k", " lead", false, "k=\" lead\""},
        {"s", "k", "trail\t", true, "k=\"trail\t\""},
        {"s", "k", "  ", true, "k=\"  \""},
        {"s", "k", "'single'", true, "k=\"'single'\""},
        {"s", "k", "\"double\"", false, "k=\"\"double\"\""},
        {"s", "k", "\"double\"", true, "k=&#34;double&#34;"},
        {"s", "k", "\"", false, "k=\""},
        {"s", "k", "'", true, "k='"},
        {"s", "k", "b]", false, "k=b]"},
        {"S", "K", "case", true, "K=case"},
        // Names are trimmed when read: one with blanks around it would never be found again.
        {" s", "k", "v", true, nullptr},
        {"s ", "k", "v", true, nullptr},
        {"s", " k", "v", true, nullptr},
        {"s", "k\t", "v", true, nullptr},
        // "[a=b]" reads as a section header, "; k=v" as a comment.
        {"s", "[k", "b]", false, nullptr},
        {"s", "; k", "v", true, nullptr},
        {"s", "k", "line\nbreak", false, nullptr},
        {"s", "k", "cr\rhere", true, nullptr},
        {"s\n[x]", "k", "v", true, nullptr},
        {"s", "a=b", "v", true, nullptr},
        {"s", "", "v", true, nullptr},
        {"", "k", "v", true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.ident + "=" + c.value);
        // Every case starts from the same bytes.
        writeBytes("rt.ini", before);
        const QString file = path("rt.ini");
        const QString section = QString::fromUtf8(c.section);
        const QString ident = QString::fromUtf8(c.ident);
        const QString value = QString::fromUtf8(c.value);

        const bool written = IniWriteString(file, section, ident, value, c.encode);
        if (!c.line) {
            EXPECT_FALSE(written);
            EXPECT_EQ(readBytes("rt.ini"), before);
            continue;
        }
        ASSERT_TRUE(written);
        // Only the k=old line may change; the CRLF around it and every other line stay.
        const QByteArray after = QByteArray(before).replace("k=old", c.line);
        EXPECT_EQ(readBytes("rt.ini"), after);
        EXPECT_EQ(IniReadString(file, section, ident, "d", c.encode), value);
        // Writing it again finds the same line: no second entry.
        ASSERT_TRUE(IniWriteString(file, section, ident, value, c.encode));
        EXPECT_EQ(readBytes("rt.ini"), after);
    }
}

// A legacy code page keeps its bytes: a character it cannot hold is refused instead of
// rewriting the whole file in another encoding.
TEST_F(IniFileTest, LegacyCodePageFileRefusesWhatItCannotHold)
{
    const QByteArray before = "[user]\nname=M\xFCller\n";
    writeBytes("l.ini", before);
    // "Ł" has no Latin-1 byte, so the write is refused and the file keeps its bytes.
    EXPECT_FALSE(IniWriteString(path("l.ini"), "user", "city", QString::fromUtf8("Łódź"), true));
    EXPECT_EQ(readBytes("l.ini"), before);

    ASSERT_TRUE(IniWriteString(path("l.ini"), "user", "city", QString::fromUtf8("Zürich"), true));
    // "ü" is stored as the single Latin-1 byte FC, matching the rest of the file.
    EXPECT_EQ(readBytes("l.ini"), before + "city=Z\xFCrich\n");
    EXPECT_EQ(IniReadString(path("l.ini"), "user", "city", "", true), QString::fromUtf8("Zürich"));
}

TEST_F(IniFileTest, FailedWriteLeavesNothingBehind)
{
    // The folder does not exist.
    EXPECT_FALSE(IniWriteString(path("nofolder/x.ini"), "s", "k", "v", true));
    EXPECT_FALSE(QFile::exists(path("nofolder/x.ini")));

    // The name is a folder.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("adir.ini"));
    EXPECT_FALSE(IniWriteString(path("adir.ini"), "s", "k", "v", true));

    // Entries that would not read back as written.
    writeBytes("keep.ini", "[s]\nk=old\n");
    // A line break or carriage return in a value, a line break in a section name, "=" in a key, an
    // empty key and an empty section are each refused without touching the file.
    EXPECT_FALSE(IniWriteString(path("keep.ini"), "s", "k", "line\nbreak", false));
    EXPECT_FALSE(IniWriteString(path("keep.ini"), "s", "k", "cr\rhere", true));
    EXPECT_FALSE(IniWriteString(path("keep.ini"), "s\n[x]", "k", "v", true));
    EXPECT_FALSE(IniWriteString(path("keep.ini"), "s", "a=b", "v", true));
    EXPECT_FALSE(IniWriteString(path("keep.ini"), "s", "", "v", true));
    EXPECT_FALSE(IniWriteString(path("keep.ini"), "", "k", "v", true));
    EXPECT_EQ(readBytes("keep.ini"), "[s]\nk=old\n");

    // Only the files the test made are there: no temporary file was left.
    const QStringList names = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(names, QStringList({"adir.ini", "keep.ini"}));
}

} // namespace
