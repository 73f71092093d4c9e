/*
 * Tests the language table. Each case writes Lang<name> files into a Lang/ folder under a
 * temporary directory, loads one with GF_LoadLanguageIniFromFile, and checks what LF_TradStr,
 * LF_TradStrParams, LF_ReadLangString and LF_IsLanguageLoaded return. The loaded table is state
 * shared by the whole process, so TearDown loads "None" to leave no translations behind. Cases
 * that check error lines first call startLog, which points GV_Log at a TTxtFileLog in the same
 * directory. logText then flushes that log and reads it back.
 */
#include "foundation/globalvars.h"
#include "foundation/ini.h"
#include "foundation/langtable.h"
#include "foundation/txtfilelog.h"
#include "foundation/writelog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Italian values under English keys. The keys use the &#61;, &#91; and &#93; escapes, backquotes,
// @n placeholders and an empty value, so this one file serves both the lookup cases and the
// placeholder cases.
const QByteArray kEnglish = "[Fmain]\n"
                            "scGPLabel_FileName = File name\n"
                            "quote=It`s here\n"
                            "[MESSAGES_STRINGS]\n"
                            "Waiting=In attesa\n"
                            "a&#61;b &#91;c&#93;=x&#61;y\n"
                            "Don`t=Do not`\n"
                            "@1 has joined in chat=@1 e entrato in chat\n"
                            "Two @1 @2=Due @2 @1\n"
                            "Empty=\n";

class LangTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The trailing slash matters because writeLang appends "Lang" and the language directly to
        // this folder.
        m_folder = m_dir.path() + "/Lang/";
        ASSERT_TRUE(QDir().mkpath(m_folder));
    }

    void TearDown() override
    {
        // GV_Log is cleared before m_log is destroyed, so no log call can reach the freed
        // TTxtFileLog.
        GV_Log.store(nullptr);
        m_log.reset();
        // The next test starts without translations.
        GF_LoadLanguageIniFromFile(QStringLiteral("None"), m_folder);
    }

    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A short write fails the test here instead of leaving a truncated file for the loader to
        // read.
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    void writeLang(const QString &language, const QByteArray &bytes)
    {
        // For example, "Italiano" becomes m_folder + "LangItaliano".
        writeFile(m_folder + "Lang" + language, bytes);
    }

    // Error lines of the loader go to a log file of the test.
    void startLog()
    {
        // The base path "test" and extension ".log" must stay in step with the file name that
        // logText opens.
        m_log = std::make_unique<TTxtFileLog>(m_dir.path() + "/test", ".log", false);
        GV_Log.store(m_log.get());
    }

    QString logText()
    {
        // Flushing first makes sure the loader's lines are in the file before it is read. If the
        // file cannot be opened, the result is an empty string, so the contains checks fail rather
        // than crash.
        EXPECT_TRUE(GF_FlushLog(10000));
        QFile f(m_dir.path() + "/test.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir m_dir;
    QString m_folder;
    std::unique_ptr<TTxtFileLog> m_log;
};

TEST_F(LangTableTest, TranslatesMessagesFromTheLoadedFile)
{
    writeLang("Italiano", kEnglish);
    GF_LoadLanguageIniFromFile("Italiano", m_folder);
    EXPECT_TRUE(LF_IsLanguageLoaded());

    EXPECT_EQ(LF_TradStr("Waiting"), "In attesa");
    // Keys match regardless of case.
    EXPECT_EQ(LF_TradStr("waiting"), "In attesa");
    // Looked up under the escaped text; the value is unescaped.
    EXPECT_EQ(LF_TradStr("a=b [c]"), "x=y");
    // Backquotes become apostrophes, found or not.
    EXPECT_EQ(LF_TradStr("Don`t"), "Do not'");
    EXPECT_EQ(LF_TradStr("Isn`t here"), "Isn't here");
    // Missing: the English text, unescaped.
    EXPECT_EQ(LF_TradStr("Not in the file"), "Not in the file");
    // A missing text still has its escapes undone: &#61; becomes "=".
    EXPECT_EQ(LF_TradStr("typed &#61; escape"), "typed = escape");
    // A key with an empty value translates to an empty text.
    EXPECT_EQ(LF_TradStr("Empty"), "");
    EXPECT_EQ(LF_TradStr(""), "");

    // Section and key names both match regardless of case. The third argument is returned when the
    // key or section is missing, with its backquotes turned into apostrophes too.
    EXPECT_EQ(LF_ReadLangString("fmain", "SCGPLABEL_FILENAME", "d"), "File name");
    EXPECT_EQ(LF_ReadLangString("Fmain", "quote", "d"), "It's here");
    EXPECT_EQ(LF_ReadLangString("Fmain", "missing", "de`f"), "de'f");
    EXPECT_EQ(LF_ReadLangString("MissingSection", "Waiting", "d"), "d");
}

TEST_F(LangTableTest, ReloadReplacesTheWholeTable)
{
    // "OnlyHere" exists only in English, so after Italiano is loaded it falls back to itself,
    // which shows the old entries are dropped, not merged.
    writeLang("English", "[MESSAGES_STRINGS]\nOnlyHere=found\nWaiting=Waiting\n");
    writeLang("Italiano", kEnglish);
    GF_LoadLanguageIniFromFile("English", m_folder);
    EXPECT_EQ(LF_TradStr("OnlyHere"), "found");
    GF_LoadLanguageIniFromFile("Italiano", m_folder);
    EXPECT_EQ(LF_TradStr("OnlyHere"), "OnlyHere");
    EXPECT_EQ(LF_TradStr("Waiting"), "In attesa");
}

TEST_F(LangTableTest, ManyMessagesAskedAgainKeepTheirTranslations)
{
    // More messages than a table remembers, each asked twice: found or not, always its own.
    QByteArray text = "[MESSAGES_STRINGS]\n";
    // Only even numbers get a translation (1500 keys), while 0 to 2999 are all asked. The second
    // round repeats every lookup after the first has filled whatever the table keeps, so stale or
    // swapped entries would show up as the wrong number.
    for (int i = 0; i < 3000; i += 2)
        text += "Message " + QByteArray::number(i) + "=Nachricht " + QByteArray::number(i) + "\n";
    writeLang("Deutsch", text);
    GF_LoadLanguageIniFromFile("Deutsch", m_folder);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3000; ++i) {
            const QString english = QStringLiteral("Message %1").arg(i);
            ASSERT_EQ(LF_TradStr(english),
                      i % 2 == 0 ? QStringLiteral("Nachricht %1").arg(i) : english)
                << round;
        }
    }
}

TEST_F(LangTableTest, CurrentLanguageComesFromTheGlobals)
{
    writeLang("English", "[MESSAGES_STRINGS]\nWaiting=Waiting (en)\n");
    // GF_LoadCurrentLanguage reads its language and folder from GV_UILanguage and GV_LangFolder.
    // Both are restored right after the load, and the check after that shows the table outlives
    // the globals.
    const QString oldLanguage = GV_UILanguage;
    const QString oldFolder = GV_LangFolder;
    GV_UILanguage = "English";
    GV_LangFolder = m_folder;
    GF_LoadCurrentLanguage();
    GV_UILanguage = oldLanguage;
    GV_LangFolder = oldFolder;
    EXPECT_EQ(LF_TradStr("Waiting"), "Waiting (en)");
}

// The English text, the values for @1, @2 and so on, and the expected UTF-8 result.
struct PlaceholderCase
{
    const char *text;
    QStringList params;
    const char *expected;
};

// Twelve parameters let two-digit numbers such as @10 to @12 name a parameter.
const QStringList kTwelve = {"p1", "p2", "p3", "p4",  "p5",  "p6",
                             "p7", "p8", "p9", "p10", "p11", "p12"};

// Traced: "Two @1 @2" with A and B finds "Due @2 @1" and gives "Due B A". "@100" with twelve
// parameters matches @10, giving p10 followed by "0". In "@@1" the first @ stays and "@1" becomes
// "a". "@0" and "@01" name no parameter and stay as written.
const PlaceholderCase kPlaceholders[] = {
    {"@1 has joined in chat", {"123 456"}, "123 456 e entrato in chat"},
    {"Two @1 @2", {"A", "B"}, "Due B A"},
    {"@1 and @1 again", {"x"}, "x and x again"},
    {"no placeholders", {"x"}, "no placeholders"},
    {"@2 @3 missing", {"a"}, "@2 @3 missing"},
    {"@0 @01 @ @@1", {"a"}, "@0 @01 @ @a"},
    // "@12" with fewer than twelve parameters: parameter 1 followed by "2".
    {"@12 @1", {"a", "b", "c"}, "a2 a"},
    // Ten or more: the longest number that names a parameter.
    {"@10 @1 @11 @12 @13", kTwelve, "p10 p1 p11 p12 p13"},
    {"@100", kTwelve, "p100"},
    // Inserted text is not searched again.
    {"@1 then @2", {"@2", "two"}, "@2 then two"},
    {"[@1]", {"@1@1"}, "[@1@1]"},
    // Parameters are not unescaped, but their backquotes turn into apostrophes.
    {"say @1", {"&#61; it`s"}, "say &#61; it's"},
    {"", {"x"}, ""},
};

TEST_F(LangTableTest, PlaceholdersAreFilledInOnePass)
{
    writeLang("Italiano", kEnglish);
    GF_LoadLanguageIniFromFile("Italiano", m_folder);
    // Texts without a translation in kEnglish keep their English wording around the filled-in
    // values.
    for (const PlaceholderCase &c : kPlaceholders)
        EXPECT_EQ(LF_TradStrParams(c.text, c.params), QString::fromUtf8(c.expected)) << c.text;
    // For the screen each parameter is a run of its own: its override ends before "e entrato".
    EXPECT_EQ(LF_TradStrParamsShown("@1 has joined in chat", {"1\u202E23"}),
              "\u20681\u202E23\u2069 e entrato in chat");
    // An empty parameter gets no isolate marks at all, which leaves the two spaces of "Due  " next
    // to each other.
    EXPECT_EQ(LF_TradStrParamsShown("Two @1 @2", {"A", ""}), "Due  \u2068A\u2069");
}

TEST_F(LangTableTest, MissingFileGivesAnEmptyTableAndAnErrorLine)
{
    // The log is started before the loads so that the Klingon error line is captured.
    startLog();
    writeLang("Italiano", kEnglish);
    GF_LoadLanguageIniFromFile("Italiano", m_folder);
    GF_LoadLanguageIniFromFile("Klingon", m_folder);
    // LF_IsLanguageLoaded stays true after a failed load. The table is empty, so lookups and
    // placeholders fall back to the English text.
    EXPECT_TRUE(LF_IsLanguageLoaded());
    EXPECT_EQ(LF_TradStr("Waiting"), "Waiting");
    EXPECT_EQ(LF_TradStrParams("@1 has joined in chat", {"x"}), "x has joined in chat");
    const QString log = logText();
    // The error line carries the loader's tag and the file name LangKlingon, not just the
    // language.
    EXPECT_TRUE(log.contains("[UN_GlobalFunction.GF_LoadLanguageIniFromFile] - "))
        << log.toStdString();
    EXPECT_TRUE(log.contains("LangKlingon")) << log.toStdString();
}

// Every program loads its language at start: what is planted as the file must not hang it or
// fill its memory.
TEST_F(LangTableTest, WhatIsNotARegularFileGivesAnEmptyTableAndAnErrorLine)
{
    // LangFifo is a named pipe and LangZero a symbolic link to /dev/zero. Neither may be read as a
    // language file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_folder + "LangFifo").constData(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(m_folder + "LangZero").constData()), 0);
    startLog();
    for (const char *language : {"Fifo", "Zero"}) {
        // Italiano is loaded again before each bad name, so the fallback result proves the bad
        // load emptied the table rather than leaving the previous one in place.
        writeLang("Italiano", kEnglish);
        GF_LoadLanguageIniFromFile("Italiano", m_folder);
        ASSERT_EQ(LF_TradStr("Waiting"), "In attesa");
        GF_LoadLanguageIniFromFile(language, m_folder);
        EXPECT_EQ(LF_TradStr("Waiting"), "Waiting") << language;
    }
    const QString log = logText();
    for (const char *file : {"LangFifo\". not a regular file", "LangZero\". not a regular file"})
        EXPECT_TRUE(log.contains(file)) << log.toStdString();
}

TEST_F(LangTableTest, LanguageNamesThatLeaveTheFolderAreRefused)
{
    // Files a crafted name would reach from inside the folder.
    const QByteArray evil = "[MESSAGES_STRINGS]\nWaiting=pwned\n";
    // The mkpath below creates Lang/Lang, so "Lang/../../Evil" resolves through real folders to
    // this file in the temporary directory.
    writeFile(m_dir.path() + "/Evil", evil);
    ASSERT_TRUE(QDir().mkpath(m_folder + "Lang"));
    writeLang("Sub", evil);
    writeLang("Italiano", kEnglish);
    startLog();

    // These names contain separators of either kind, "..", a NUL or a slash. "It..aliano" is
    // refused even though it leaves no folder.
    const QString names[] = {"/../../Evil", "/../Sub",    "\\..\\..\\Evil",
                             "..",          "It..aliano", QString("Italiano") + QChar(0),
                             "Ital/iano"};
    for (const QString &name : names) {
        // Italiano is reloaded before each name, so every refusal is seen to empty the table.
        GF_LoadLanguageIniFromFile("Italiano", m_folder);
        ASSERT_EQ(LF_TradStr("Waiting"), "In attesa");
        GF_LoadLanguageIniFromFile(name, m_folder);
        EXPECT_TRUE(LF_IsLanguageLoaded());
        EXPECT_EQ(LF_TradStr("Waiting"), "Waiting") << name.toStdString();
    }
    const QString log = logText();
    // Each of the seven names must give exactly one refusal line.
    EXPECT_EQ(log.count("refused language name"), std::size(names)) << log.toStdString();
    // The NUL does not reach the log line.
    EXPECT_FALSE(log.contains(QChar(0)));
}

TEST_F(LangTableTest, FileNameMatchesIgnoringCaseWhenTheExactOneIsMissing)
{
    // Only the upper-case spelling exists here, so both "English" and "english" must find it by a
    // case-insensitive match.
    writeFile(m_folder + "LANGENGLISH", "[MESSAGES_STRINGS]\nWaiting=upper\n");
    GF_LoadLanguageIniFromFile("English", m_folder);
    EXPECT_EQ(LF_TradStr("Waiting"), "upper");
    GF_LoadLanguageIniFromFile("english", m_folder);
    EXPECT_EQ(LF_TradStr("Waiting"), "upper");

    // The exact name wins over another spelling.
    writeLang("English", "[MESSAGES_STRINGS]\nWaiting=exact\n");
    GF_LoadLanguageIniFromFile("English", m_folder);
    EXPECT_EQ(LF_TradStr("Waiting"), "exact");
}

TEST_F(LangTableTest, ReadsUtf8AndByteOrderMarks)
{
    // UTF-8 with a byte order mark and CRLF line ends. The CR must not end up in the value.
    writeLang("Deutsch", "\xEF\xBB\xBF[MESSAGES_STRINGS]\r\nWaiting=Wartend \xE2\x80\xA6\r\n");
    GF_LoadLanguageIniFromFile("Deutsch", m_folder);
    EXPECT_EQ(LF_TradStr("Waiting"), QString::fromUtf8("Wartend …"));

    // An FF FE mark followed by the QString's UTF-16 code units in host byte order.
    QByteArray utf16("\xFF\xFE", 2);
    const QString text = QString::fromUtf8("[MESSAGES_STRINGS]\r\nWaiting=Ожидание\r\n");
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    writeLang("Russian", utf16);
    GF_LoadLanguageIniFromFile("Russian", m_folder);
    EXPECT_EQ(LF_TradStr("Waiting"), QString::fromUtf8("Ожидание"));
}

TEST_F(LangTableTest, ReaderKeepsItsTableWhileAnotherThreadReloads)
{
    writeLang("English", "[MESSAGES_STRINGS]\nWaiting=en\n");
    writeLang("Italiano", "[MESSAGES_STRINGS]\nWaiting=it\n");
    GF_LoadLanguageIniFromFile("English", m_folder);
    std::atomic<bool> stop{false};
    std::atomic<int> unexpected{0};
    // This thread keeps translating while the main thread alternates 200 loads. Any result other
    // than "en" or "it", such as the fallback "Waiting", counts as unexpected.
    std::jthread reader([&] {
        while (!stop.load()) {
            const QString t = LF_TradStr("Waiting");
            if (t != "en" && t != "it")
                ++unexpected;
        }
    });
    for (int i = 0; i < 200; ++i)
        GF_LoadLanguageIniFromFile(i % 2 ? "English" : "Italiano", m_folder);
    stop.store(true);
    reader.join();
    EXPECT_EQ(unexpected.load(), 0);
}

TEST_F(LangTableTest, ShippedEnglishFileTranslatesEveryMessageToItself)
{
    // The shipped file is found relative to the test sources. Sections are tracked by lines
    // starting with '['. Every key in MESSAGES_STRINGS, decoded by IniDecodeValue, must translate
    // to itself.
    const QString folder = QStringLiteral(QT_TESTCASE_SOURCEDIR "/../tools/lang/");
    QFile file(folder + "LangEnglish");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    GF_LoadLanguageIniFromFile("English", folder);
    int messages = 0;
    bool inMessages = false;
    for (const QString &line : lines) {
        if (line.startsWith(u'['))
            inMessages = line == "[MESSAGES_STRINGS]";
        else if (inMessages && line.contains(u'=')) {
            const QString english = IniDecodeValue(line.section(u'=', 0, 0));
            EXPECT_EQ(LF_TradStr(english), english);
            ++messages;
        }
    }
    EXPECT_GT(messages, 0);
}

} // namespace
