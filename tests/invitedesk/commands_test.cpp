/*
 * Drives the inbox's command dispatcher directly, without a pipe. Each test feeds JSON lines
 * through send, which parses them and passes the command name and the parsed message to
 * TInboxCommands::Dispatch. The test then checks the shared TInviteQueue, the FakeHost counters
 * and the captured log. The fixture fixes the clock at kNow and TZ at UTC, and writes the pass
 * phrase file into a temporary PROGRAMDATA folder, so every code made by code() decrypts to a
 * known expiry and every time left is exact. Globals such as the language folder are changed and
 * reset inside the one test that uses them.
 */
#include "foundation/globalvars.h"
#include "foundation/langtable.h"
#include "frame/framewake.h"
#include "invitedesk/commands.h"
#include "platform/system/json.h"
#include "support/invitelist.h"
#include "support/scopedenv.h"
#include "support/testlog.h"
#include "tools/invitecodes/invitecodes.h"
#include "tools/invitecodes/passphrasefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace invitedesk {
namespace {

const QString kPhrase = QStringLiteral("Tq7#Lm2!Zx9$Vb4&R");
const QDateTime kNow(QDate(2025, 7, 12), QTime(6, 25), Qt::UTC);

// Counts the two calls the dispatcher makes back into the window, so a test can tell how often a
// command retranslated or brought the window forward.
class FakeHost : public ICommandHost
{
public:
    void Retranslate() override { ++retranslated; }
    void BringAppToFront() override { ++broughtForward; }
    int retranslated = 0;
    int broughtForward = 0;
};

class InboxCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stores kPhrase under the name invitation in the PROGRAMDATA folder set below; without
        // this file a code made by code() cannot be decrypted and its entry reads as long expired,
        // as the expiry test further down shows.
        ASSERT_TRUE(invitecodes::WritePassPhraseFile(m_dir.path(),
                                                     {{QStringLiteral("invitation"), kPhrase}}));
    }

    // Returns Dispatch's result, which is false for an unknown or wrongly cased command name; a
    // line that fails to parse is reported with its text but is still dispatched.
    bool send(const QString &line)
    {
        platform::JsonReader message;
        EXPECT_TRUE(message.parse(line)) << line.toStdString();
        return commands.Dispatch(message.root().member("command").text(), message);
    }
    bool list(const QList<TestInvite> &invites) { return send(InviteListLine(invites)); }
    // A code that expires secondsLeft after kNow under kPhrase, so with the fixed clock the
    // dispatcher sees exactly that span; negative values give codes that have already expired.
    static QString code(qint64 secondsLeft)
    {
        return invitecodes::MakeCode(kNow.addSecs(secondsLeft), kPhrase);
    }

    TestLog log;
    QTemporaryDir m_dir;
    // Built after m_dir, which it reads, because members are initialized in declaration order; the
    // value is the temporary folder's path with a trailing slash.
    ScopedEnv m_programData{"PROGRAMDATA", m_dir.path().toUtf8() + '/'};
    ScopedEnv m_tz{"TZ", QByteArray("UTC")};
    FakeHost host;
    TInviteQueue queue;
    // The clock lambda always returns kNow, so time left is measured from a fixed instant and not
    // from the real time.
    TInboxCommands commands{host, queue, [] { return kNow; }};
};

TEST_F(InboxCommands, EveryInvitationIsRecordedWithItsTimeLeftAndTheWindowComesForward)
{
    // 2 days 3 hours 5 minutes after 06:25 on 12 July is 09:30 on 14 July; the span is over a day,
    // so the text takes the days:hours:minutes form, and the hours are 2*24+3 = 51.
    const QString first = code(2 * 86400 + 3 * 3600 + 5 * 60);
    ASSERT_TRUE(list({{"A", first, "see you", "123 456 789", "2025-07-12"},
                      {"B", code(-5400), "late", "555", "x"}}));
    const std::vector<TInviteInQueue> entries = queue.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Id(), QStringLiteral("A"));
    EXPECT_EQ(entries[0].code(), first);
    EXPECT_EQ(entries[0].note(), QStringLiteral("see you"));
    EXPECT_EQ(entries[0].remoteIdFrom(), QStringLiteral("123 456 789"));
    EXPECT_EQ(entries[0].arrivalDate(), QStringLiteral("2025-07-12"));
    EXPECT_EQ(entries[0].timeLeft(), QStringLiteral("2:3:05"));
    EXPECT_EQ(entries[0].hoursLeft(), 51);
    // With TZ at UTC the local expiry shows the same clock time as the stamp.
    EXPECT_EQ(entries[0].dtScad().toDateTime(), QDateTime(QDate(2025, 7, 14), QTime(9, 30)));
    // -5400 s is one and a half hours ago: each part is truncated toward zero and both carry the
    // sign.
    EXPECT_EQ(entries[1].timeLeft(), QStringLiteral("-1:-30"));
    EXPECT_EQ(entries[1].hoursLeft(), -1);
    // One list brings the window forward once, however many entries it holds.
    EXPECT_EQ(host.broughtForward, 1);
    const QStringList texts = log.texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("[TFmain.PipeClientInboxDataIn] found 2")));
    EXPECT_EQ(texts.filter(QStringLiteral("add Invite")).size(), 2);
    // The code and its plaintext stay out of the log; the stamp is in it.
    EXPECT_TRUE(texts.contains(QStringLiteral("[TFmain.PipeClientInboxDataIn] sDtScad ") +
                               QStringLiteral("20250714093000")));
    for (const QString &text : texts) {
        EXPECT_FALSE(text.contains(first)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("|demo"))) << text.toStdString();
    }
}

// A list wakes the frame threads once, however many invitations it adds; one that adds none
// does not wake them.
TEST_F(InboxCommands, AListWakesTheFrameThreadsOnce)
{
    const frame::FrameWake &wake = frame::frameWake();
    const auto wakesOf = [&](const QList<TestInvite> &invites) {
        // The generation rises by one on each wake, so the difference counts the wakes that one
        // list caused.
        const std::uint64_t before = wake.generation();
        list(invites);
        return wake.generation() - before;
    };
    QList<TestInvite> invites;
    for (int i = 0; i < 5; ++i)
        invites.append({QString::number(i), code(3600), QStringLiteral("n"), QStringLiteral("1")});
    EXPECT_EQ(wakesOf(invites), 1U);
    // The same five ids again only refresh existing entries; nothing is added, so there is no
    // wake.
    EXPECT_EQ(wakesOf(invites), 0U);
    invites.append({QStringLiteral("new"), code(3600), QStringLiteral("n"), QStringLiteral("1")});
    EXPECT_EQ(wakesOf(invites), 1U);
    EXPECT_EQ(queue.count(), 6);
}

TEST_F(InboxCommands, ListedAgainOnlyTheTimeChangesAndLeftOutStaysListed)
{
    const QString codeA = code(3600 * 5);
    ASSERT_TRUE(list({{"A", codeA, "first note", "1", "d1"}, {"B", code(60), "b", "2", "d"}}));
    // A is listed again with a later code and a new note, remote id and date; B is left out.
    ASSERT_TRUE(list({{"A", code(3600 * 9), "second note", "9", "d2"}}));
    const std::vector<TInviteInQueue> entries = queue.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].code(), codeA);
    EXPECT_EQ(entries[0].note(), QStringLiteral("first note"));
    // Hours and time left follow the new code's nine hours, while dtScad stays at 11:25, five
    // hours after kNow, as the first listing set it.
    EXPECT_EQ(entries[0].hoursLeft(), 9);
    EXPECT_EQ(entries[0].timeLeft(), QStringLiteral("9:00"));
    EXPECT_EQ(entries[0].dtScad().toDateTime(), QDateTime(QDate(2025, 7, 12), QTime(11, 25)));
    EXPECT_EQ(entries[1].Id(), QStringLiteral("B"));
    // Each list brings the window forward, including one that only refreshes.
    EXPECT_EQ(host.broughtForward, 2);
    // Only A's second listing finds an entry that already exists.
    EXPECT_EQ(log.texts().filter(QStringLiteral("invite found")).size(), 1);
}

TEST_F(InboxCommands, AnEmptyOrMalformedListStillBringsTheWindowForward)
{
    // An empty array, a string and an object all yield no entries, yet each still counts as a list
    // and returns true.
    for (const char *line : {R"({"command":"INVITELIST","invites":[]})",
                             R"({"command":"INVITELIST","invites":"none"})",
                             R"({"command":"INVITELIST","invites":{"id":"1"}})"}) {
        EXPECT_TRUE(send(QString::fromLatin1(line))) << line;
    }
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(host.broughtForward, 3);
    // Without "invites" the command does nothing.
    EXPECT_TRUE(send(QStringLiteral(R"({"command":"INVITELIST"})")));
    EXPECT_EQ(host.broughtForward, 3);
    // Command names match with case, so the lower-case name is not recognized.
    EXPECT_FALSE(send(QStringLiteral(R"({"command":"invitelist","invites":[]})")));
    // Not a command this dispatcher handles, so Dispatch returns false.
    EXPECT_FALSE(send(QStringLiteral(R"({"command":"QUIT"})")));
}

TEST_F(InboxCommands, MissingKeysReadEmptyEachWithItsLine)
{
    // The third invitation is an empty object, so even its id is missing.
    ASSERT_TRUE(send(QStringLiteral(R"({"command":"INVITELIST","invites":[)"
                                    R"({"id":"A","note":"has a note"},{"id":"B"},{}]})")));
    const std::vector<TInviteInQueue> entries = queue.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].note(), QStringLiteral("has a note"));
    EXPECT_EQ(entries[1].note(), QString());
    EXPECT_EQ(entries[2].Id(), QString());
    const QStringList texts = log.texts();
    // Each missing key is logged once for each invitation that lacks it: the note is missing from
    // two invitations; the code, remote id and arrival date are missing from all three.
    EXPECT_EQ(texts.filter(QStringLiteral("note not found ")).size(), 2);
    EXPECT_EQ(texts.filter(QStringLiteral("code not found ")).size(), 3);
    EXPECT_EQ(texts.filter(QStringLiteral("remoteIdFrom not found ")).size(), 3);
    EXPECT_EQ(texts.filter(QStringLiteral("arrivalDate not found ")).size(), 3);
    EXPECT_TRUE(texts.contains(QStringLiteral(" [TFmain.PipeClientInboxDataIn] ID not found ")));
}

TEST_F(InboxCommands, ACodeThatDoesNotDecryptIsLongExpired)
{
    // With the pass phrase file gone, the first code cannot be decrypted at all.
    QFile::remove(m_dir.filePath(QStringLiteral("CorvaneRemote/passphrases.ini")));
    ASSERT_TRUE(list({{"nophrase", code(3600), "", "", ""}}));
    ASSERT_TRUE(
        invitecodes::WritePassPhraseFile(m_dir.path(), {{QStringLiteral("invitation"), kPhrase}}));
    // Three failures once the file is back, namely text that is not a code and a code made with
    // another phrase, with one good code to compare against.
    ASSERT_TRUE(list({{"garbage", QStringLiteral("not+a/code="), "", "", ""},
                      {"other", invitecodes::MakeCode(kNow, QStringLiteral("other")), "", "", ""},
                      {"good", code(3600), "", "", ""}}));
    const std::vector<TInviteInQueue> entries = queue.entries();
    ASSERT_EQ(entries.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        // An undecryptable code gets the zero date, 30 December 1899, as its expiry; that is 45850
        // days, about 1,100,400 hours, before kNow, hence the bound.
        EXPECT_LT(entries[std::size_t(i)].hoursLeft(), -1000000) << i;
        EXPECT_EQ(entries[std::size_t(i)].dtScad().days(), 0.0) << i;
    }
    EXPECT_EQ(entries[1].code(), QStringLiteral("not+a/code=")); // kept as received
    // One hour left against the fixed clock.
    EXPECT_EQ(entries[3].hoursLeft(), 1);
}

TEST_F(InboxCommands, ChangeLangReloadsAndRetranslatesAtOnce)
{
    const QString langFolder = m_dir.path() + QStringLiteral("/Lang/");
    ASSERT_TRUE(QDir().mkpath(langFolder));
    QFile file(langFolder + QStringLiteral("LangItaliano"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A one-entry language table that maps Invitations to Inviti.
    file.write("[MESSAGES_STRINGS]\nInvitations=Inviti\n");
    file.close();
    const QString oldFolder = GV_LangFolder;
    // Points the language loader at the temporary folder; the old folder is put back at the end of
    // the test.
    GV_LangFolder = langFolder;

    EXPECT_TRUE(send(QStringLiteral(R"({"command":"CHANGELANG","language":"Italiano"})")));
    EXPECT_EQ(GV_UILanguage, QStringLiteral("Italiano"));
    EXPECT_EQ(LF_TradStr(QStringLiteral("Invitations")), QStringLiteral("Inviti"));
    EXPECT_EQ(host.retranslated, 1);

    // Not a plain file name: refused like a missing file.
    EXPECT_TRUE(
        send(QStringLiteral(R"({"command":"CHANGELANG","language":"../Lang/LangItaliano"})")));
    // After the refused name, the lookup falls back to the key itself, so the Italian table loaded
    // earlier is no longer in use.
    EXPECT_EQ(LF_TradStr(QStringLiteral("Invitations")), QStringLiteral("Invitations"));
    EXPECT_TRUE(send(QStringLiteral(R"({"command":"CHANGELANG"})")));
    // Between them, the refused name and the missing language cause one more retranslation.
    EXPECT_EQ(host.retranslated, 2);

    // Resets the globals for the tests that run later in the same process.
    GV_LangFolder = oldFolder;
    GV_UILanguage = QStringLiteral("English");
}

} // namespace
} // namespace invitedesk
