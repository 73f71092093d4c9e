/*
 * Unit tests for the text the monitor exchanges with clipboard agents and for the helpers that
 * start them. They cover the short name taken from a full path, the INFOCLPRD list built from a
 * TFileClipBoardReceived, the CLOSE and ENDFILE notices, how utilspath becomes the program to run,
 * the argument list, and GF_EseguiProcessoEx driven through a StartRecorder. Every expectation
 * compares exact strings, so a change to member order, quoting or escaping in the builders fails
 * here first.
 */
#include "support/qtprinters.h"
#include "support/startrecorder.h"
#include "transfermon/clipagentlauncher.h"
#include "transfermon/clipagentmessages.h"
#include "transfermon/clipfilelist.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <gtest/gtest.h>

namespace transfermon {
namespace {

// The cases show that backslash, slash and colon all count as separators: "D:b.txt" gives b.txt,
// and the mixed path gives only what follows its last colon. A trailing separator or an empty
// input gives an empty name, and a network path keeps nothing but its last part.
TEST(ClipAgentMessages, AFileNameIsWhatFollowsTheLastSeparator)
{
    const struct
    {
        const char *full;
        const char *name;
    } cases[] = {{"C:\\dir\\a.txt", "a.txt"},
                 {"D:b.txt", "b.txt"},
                 {"c.txt", "c.txt"},
                 {"/home/u/d.txt", "d.txt"},
                 {"\\\\srv\\share\\e", "e"},
                 {"dir/", ""},
                 {"", ""},
                 {"C:\\x/y\\z:w.txt", "w.txt"}};
    for (const auto &c : cases) {
        EXPECT_EQ(ClipFileName(QString::fromUtf8(c.full)), QString::fromUtf8(c.name)) << c.full;
    }
}

// Files are numbered file1, file2 in the order SetFileInClipboard added them. The short name comes
// from the full name, and sizes are written as strings, so 3'000'000'000, past the 32-bit range,
// appears in full. Members follow the order command, PeerID, numfiles, then the files.
TEST(ClipAgentMessages, TheFileListNumbersItsFilesAsMembersInOrder)
{
    TFileClipBoardReceived files(QStringLiteral("peer 1"));
    files.SetFileInClipboard(QStringLiteral("11"), QStringLiteral("C:\\docs\\a.txt"), 2048,
                             QStringLiteral("20240305140700"), QStringLiteral("F"));
    files.SetFileInClipboard(QStringLiteral("12"), QStringLiteral("/big/b.iso"), 3'000'000'000LL,
                             QStringLiteral("t"), QStringLiteral("F"));
    const QString text = BuildInfoClprd(QStringLiteral("INFOCLPRD"), files);
    EXPECT_EQ(text,
              QStringLiteral(
                  R"({"command":"INFOCLPRD","PeerID":"peer 1","numfiles":"2",)"
                  R"("file1":{"id":"11","name":"a.txt","fullname":"C:\\docs\\a.txt","size":"2048",)"
                  R"("lastwrite":"20240305140700","type":"F"},)"
                  R"("file2":{"id":"12","name":"b.iso","fullname":"/big/b.iso",)"
                  R"("size":"3000000000","lastwrite":"t","type":"F"}})"));
}

// With no files, numfiles is "0" and no fileN member is written at all.
TEST(ClipAgentMessages, AnEmptyListHasNoFileMember)
{
    const TFileClipBoardReceived files(QStringLiteral("p"));
    EXPECT_EQ(BuildInfoClprd(QStringLiteral("INFOCLPRD"), files),
              QStringLiteral(R"({"command":"INFOCLPRD","PeerID":"p","numfiles":"0"})"));
}

// A quote, backslash or newline in any field must be escaped. The lastwrite newline must come out
// as an escape, never as a raw line break. The short name of the hostile path is ".txt", taken
// after its last backslash. A size of 4 proves that no member was smuggled in: command, PeerID,
// numfiles and file1 only.
TEST(ClipAgentMessages, NamesWithQuotesAndBackslashesCannotBreakTheMessage)
{
    // A remote name that tries to close its string and add members of its own.
    const QString hostile = QStringLiteral(R"(C:\x\evil","numfiles":"99","y":"\.txt)");
    TFileClipBoardReceived files(QStringLiteral(R"(pe"er\)"));
    files.SetFileInClipboard(QStringLiteral(R"(i"d)"), hostile, 1, QStringLiteral("\n"),
                             QStringLiteral("F"));
    const QString text = BuildInfoClprd(QStringLiteral("INFOCLPRD"), files);
    EXPECT_FALSE(text.contains(u'\n'));
    // Read back by Qt's own parser, not ours.
    QJsonParseError error;
    const QJsonObject read = QJsonDocument::fromJson(text.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    EXPECT_EQ(read.value(QStringLiteral("PeerID")).toString(), QStringLiteral(R"(pe"er\)"));
    EXPECT_EQ(read.value(QStringLiteral("numfiles")).toString(), QStringLiteral("1"));
    const QJsonObject file = read.value(QStringLiteral("file1")).toObject();
    EXPECT_EQ(file.value(QStringLiteral("fullname")).toString(), hostile);
    EXPECT_EQ(file.value(QStringLiteral("name")).toString(), QStringLiteral(R"(.txt)"));
    EXPECT_EQ(file.value(QStringLiteral("id")).toString(), QStringLiteral(R"(i"d)"));
    EXPECT_EQ(file.value(QStringLiteral("lastwrite")).toString(), QStringLiteral("\n"));
    EXPECT_EQ(read.size(), 4);
}

// BuildEndFile puts "Shared" before the id and escapes the quote inside it.
TEST(ClipAgentMessages, NoticesToTheAgents)
{
    EXPECT_EQ(BuildAgentCommand(QStringLiteral("CLOSE")), QStringLiteral(R"({"command":"CLOSE"})"));
    EXPECT_EQ(BuildEndFile(QStringLiteral("7\"")),
              QStringLiteral(R"({"command":"ENDFILE","shared":"Shared7\""})"));
}

// Quotes are stripped only when the first and the last character are both quotes and are two
// different characters. A lone quote stays as it is, an unmatched opening quote stays, two quotes
// give an empty program, and doubled quotes lose only their outer pair.
TEST(ClipAgentLauncher, TheProgramLosesOnePairOfEnclosingQuotes)
{
    const struct
    {
        const char *utilspath;
        const char *program;
    } cases[] = {{"/opt/agent", "/opt/agent"},
                 {"\"/opt/my agent/agent\"", "/opt/my agent/agent"},
                 {"\"\"/opt/a\"\"", "\"/opt/a\""},
                 {"\"/opt/a", "\"/opt/a"},
                 {"\"", "\""},
                 {"\"\"", ""}};
    for (const auto &c : cases) {
        EXPECT_EQ(ClipAgentProgram(QString::fromUtf8(c.utilspath)), QString::fromUtf8(c.program))
            << c.utilspath;
    }
}

// The pid is written in decimal. The peer is passed unchanged, blanks and quotes included. The
// folder gets one blank before and one after. Each value is its own list element, so nothing
// splits on blanks.
TEST(ClipAgentLauncher, TheArgumentsKeepBlanksAndQuotesInsideEachOne)
{
    EXPECT_EQ(ClipAgentArguments(4321, QStringLiteral("peer \"x\" 2"),
                                 QStringLiteral("/var/lib/CorvaneRemote/Logs/")),
              (QStringList{QStringLiteral("4321"), QStringLiteral("peer \"x\" 2"),
                           QStringLiteral("1"), QStringLiteral(" /var/lib/CorvaneRemote/Logs/ ")}));
}

// On success the result is 0 and pid holds the id the recorder reports. The recorder logs each
// start as "start program|arguments". When the recorder fails with an errno value, that value is
// returned and pid keeps what it held before.
TEST(ClipAgentLauncher, ResultIsZeroWithTheProcessIdOrWhyItFailed)
{
    StartRecorder job;
    std::int64_t pid = 0;
    EXPECT_EQ(GF_EseguiProcessoEx(job, QStringLiteral("/a"), pid, {QStringLiteral("x y")}), 0);
    EXPECT_EQ(pid, 777);
    EXPECT_EQ(job.calls, QStringList{QStringLiteral("start /a|x y")});
    job.fail = ENOENT;
    pid = 0;
    EXPECT_EQ(GF_EseguiProcessoEx(job, QStringLiteral("/b"), pid, {}), ENOENT);
    EXPECT_EQ(pid, 0);
}

} // namespace
} // namespace transfermon
