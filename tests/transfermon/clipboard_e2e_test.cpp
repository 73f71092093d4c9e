// The transfer monitor's clipboard mirror on a real X server: other X clients (xclip) copy and
// paste while the program runs hidden, against the fake master over the real pipe.
#include "support/fakemaster.h"
#include "support/qtprinters.h"
#include "support/stallingmount.h"
#include "support/xclipboardowner.h"
#include "support/xvfbdisplay.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <list>

namespace {

class ClipboardEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!XvfbDisplay::toolsAvailable() ||
            QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) {
            GTEST_SKIP() << "Xvfb, xdotool, xwininfo, dbus-daemon or xclip missing";
        }
        ASSERT_TRUE(x.start()) << x.error().toStdString();
        for (const auto &[name, value] : x.programEnvironment()) {
            master.setEnvironment(name, value);
        }
        ASSERT_TRUE(master.listen()) << master.error().toStdString();
        ASSERT_TRUE(master.start(
            TransfermonBin(), {QStringLiteral("-shareclipboard=1"), QStringLiteral("-debug=1")}));
        ASSERT_TRUE(master.waitForConnection()) << master.programOutput().toStdString();
        ASSERT_TRUE(master.readCommand(QStringLiteral("WHOIAM")));
    }

    // Another X client takes the clipboard with bytes of the given target, and keeps it until
    // a later copy takes it over.
    void copy(const QByteArray &bytes, const QString &target = QString())
    {
        QProcess &xclip = m_owners.emplace_back();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x.display());
        xclip.setProcessEnvironment(env);
        xclip.setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments{QStringLiteral("-selection"), QStringLiteral("clipboard"),
                              QStringLiteral("-verbose")};
        if (!target.isEmpty())
            arguments << QStringLiteral("-t") << target;
        xclip.start(QStringLiteral("xclip"), arguments);
        ASSERT_TRUE(xclip.waitForStarted());
        xclip.write(bytes);
        xclip.closeWriteChannel();
        // It owns the selection once it says it waits for requests.
        QByteArray said;
        ASSERT_TRUE(PumpUntil([&] {
            said += xclip.readAll();
            return said.contains("Waiting for selection requests");
        }));
    }
    // What another X client pastes from the clipboard (target empty: text).
    QString paste(const QString &target = QString())
    {
        QProcess xclip;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x.display());
        xclip.setProcessEnvironment(env);
        QStringList arguments{QStringLiteral("-o"), QStringLiteral("-selection"),
                              QStringLiteral("clipboard")};
        if (!target.isEmpty())
            arguments << QStringLiteral("-t") << target;
        xclip.start(QStringLiteral("xclip"), arguments);
        // The program answers from its own event loop; pumping ours is not needed.
        if (!xclip.waitForFinished(FakeMaster::kWaitMs))
            return QString();
        return QString::fromUtf8(xclip.readAllStandardOutput());
    }
    // Another client copies a new empty file, which reaches the master alone.
    void copyNewFile(const QString &path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        copy(QUrl::fromLocalFile(path).toEncoded() + "\r\n", QStringLiteral("text/uri-list"));
        const auto change = master.readCommand(QStringLiteral("CLIPCHANGE"));
        ASSERT_TRUE(change) << master.programOutput().toStdString();
        EXPECT_EQ(change->value(QStringLiteral("$.files[0].filename")), path);
        EXPECT_EQ(change->root().member("files").childCount(), 1);
    }
    // A master command that must be handled at once is (the row of a new transfer is made).
    bool masterIsAnswered(int timeoutMs)
    {
        master.sendLine(QStringLiteral(R"({"command":"FILETRANS","idfile":"u1","filename":"/x/u1",)"
                                       R"("progress":"0","control":"c1","operation":"RECEIVE",)"
                                       R"("status":"PAUSED","filesize":"4096"})"));
        return master.waitForLog(QStringLiteral("[TFmain.UpdateRow]"), timeoutMs);
    }
    void TearDown() override
    {
        for (QProcess &owner : m_owners) {
            owner.kill();
            owner.waitForFinished();
        }
    }

    XvfbDisplay x;
    FakeMaster master;
    std::list<QProcess> m_owners;
};

TEST_F(ClipboardEndToEnd, TextCopiedByAnotherClientReachesTheMaster)
{
    copy(QStringLiteral(u"copied on this desktop: é \"q\"").toUtf8());
    const auto change = master.readCommand(QStringLiteral("CLIPCHANGETXT"));
    ASSERT_TRUE(change) << master.programOutput().toStdString();
    EXPECT_EQ(change->value(QStringLiteral("$.txt")),
              QStringLiteral(u"copied on this desktop: é \"q\""));
}

TEST_F(ClipboardEndToEnd, CopiedFilesReachTheMasterAsAFileList)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("copied file.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("12345");
    file.close();
    copy(QUrl::fromLocalFile(path).toEncoded() + "\r\n", QStringLiteral("text/uri-list"));
    const auto change = master.readCommand(QStringLiteral("CLIPCHANGE"));
    ASSERT_TRUE(change) << master.programOutput().toStdString();
    EXPECT_EQ(change->value(QStringLiteral("$.files[0].filename")), path);
    EXPECT_EQ(change->value(QStringLiteral("$.files[0].type")), QStringLiteral("F"));
    EXPECT_EQ(change->value(QStringLiteral("$.files[0].fSize")), QStringLiteral("5"));
    EXPECT_EQ(change->value(QStringLiteral("$.files[0].lastWrite")).size(), 12);
}

// A long copied list whose last file is on a mount that has stopped answering: the monitor goes
// on answering the master and takes a newer copy, and the older list, once the mount answers
// again, never reaches the master after the newer one.
TEST_F(ClipboardEndToEnd, AListStuckOnAQuietMountHoldsUpNeitherTheMasterNorANewerCopy)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    ASSERT_TRUE(folder.mkdir(QStringLiteral("mount")));
    StallingMount mount;
    if (!mount.mount(folder.filePath(QStringLiteral("mount"))))
        GTEST_SKIP() << "no FUSE mount here: " << mount.error().toStdString();
    QByteArray older;
    for (int i = 0; i < 2000; ++i) {
        QFile file(folder.filePath(QStringLiteral("older %1.txt").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        older += QUrl::fromLocalFile(file.fileName()).toEncoded() + "\r\n";
    }
    older += QUrl::fromLocalFile(mount.stalledPath()).toEncoded() + "\r\n";
    copy(older, QStringLiteral("text/uri-list"));
    ASSERT_TRUE(mount.waitForStall());

    // Generous for a program that stays responsive; one that waits on the mount never answers.
    EXPECT_TRUE(masterIsAnswered(10000));
    ASSERT_NO_FATAL_FAILURE(copyNewFile(folder.filePath(QStringLiteral("newer.txt"))));

    mount.release();
    copy("after the quiet mount");
    ASSERT_TRUE(master.readCommand(QStringLiteral("CLIPCHANGETXT")));
    const QStringList heard = master.history();
    EXPECT_EQ(heard.filter(QStringLiteral(R"("command":"CLIPCHANGE")")).size(), 1);
    EXPECT_TRUE(heard.filter(QStringLiteral("older 0.txt")).isEmpty());
}

TEST_F(ClipboardEndToEnd, RemoteTextCanBePastedAndIsNotSentBack)
{
    master.sendLine(QStringLiteral(R"({"command":"SETCLIP","txt":"from the peer"})"));
    QString pasted;
    ASSERT_TRUE(PumpUntil([&] { return (pasted = paste()) == QStringLiteral("from the peer"); }))
        << pasted.toStdString();
    EXPECT_TRUE(paste(QStringLiteral("TARGETS"))
                    .contains(QStringLiteral("application/x-corvaneremote-dataobject")));
    EXPECT_TRUE(
        master.waitForLog(QStringLiteral("[TFmain.WMClipboardUpdate] the remote side's text")));
    // The next copy of the user's is the first change the master hears of.
    copy("the user's own");
    const auto change = master.readCommand(QStringLiteral("CLIPCHANGETXT"));
    ASSERT_TRUE(change);
    EXPECT_EQ(change->value(QStringLiteral("$.txt")), QStringLiteral("the user's own"));
    EXPECT_FALSE(master.history().join(u'\n').contains(QStringLiteral("from the peer")));
}

TEST_F(ClipboardEndToEnd, SharingOffSilencesTheMirror)
{
    master.sendLine(QStringLiteral(R"({"command":"SETSHCLIP","share":"0"})"));
    ASSERT_TRUE(master.waitForLog(QStringLiteral("GC_SETSHCLIP FALSE")));
    copy("secret");
    ASSERT_TRUE(master.waitForLog(QStringLiteral("[TFmain.WMClipboardUpdate] sharing is off")));
    master.sendLine(QStringLiteral(R"({"command":"SETSHCLIP","share":"1"})"));
    ASSERT_TRUE(master.waitForLog(QStringLiteral("GC_SETSHCLIP TRUE")));
    copy("public");
    const auto change = master.readCommand(QStringLiteral("CLIPCHANGETXT"));
    ASSERT_TRUE(change);
    EXPECT_EQ(change->value(QStringLiteral("$.txt")), QStringLiteral("public"));
    EXPECT_FALSE(master.history().join(u'\n').contains(QStringLiteral("secret")));
}

TEST_F(ClipboardEndToEnd, AnOwnerThatNeverAnswersHoldsUpNeitherTheMasterNorLaterCopies)
{
    const QString givenUp = QStringLiteral("[TFmain.WMClipboardUpdate] the clipboard was not read");
    // Generous for a program that stays responsive; an owner that is waited for holds a
    // program up for seconds per change, and this one never stops changing.
    constexpr int kPromptMs = 10000;
    XClipboardOwner hostile;
    ASSERT_TRUE(hostile.ignore(x.display(), std::chrono::milliseconds(200)))
        << hostile.error().toStdString();
    ASSERT_TRUE(PumpUntil([&] { return hostile.requests() > 0; }));

    EXPECT_TRUE(masterIsAnswered(kPromptMs));
    EXPECT_TRUE(master.waitForLog(givenUp)) << master.logText().toStdString();

    // Once it has gone, a well-behaved owner's text and files arrive.
    hostile.stop();
    copy("after the silent owner");
    const auto text = master.readCommand(QStringLiteral("CLIPCHANGETXT"));
    ASSERT_TRUE(text) << master.programOutput().toStdString();
    EXPECT_EQ(text->value(QStringLiteral("$.txt")), QStringLiteral("after the silent owner"));
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(copyNewFile(QDir(dir.path()).filePath(QStringLiteral("f.txt"))));

    // QUIT ends it promptly while a silent owner keeps taking the clipboard.
    ASSERT_TRUE(hostile.ignore(x.display(), std::chrono::milliseconds(200)));
    const int before = hostile.requests();
    ASSERT_TRUE(PumpUntil([&] { return hostile.requests() > before; }));
    master.sendLine(QStringLiteral(R"({"command":"QUIT"})"));
    EXPECT_TRUE(master.waitForExit(kPromptMs));
    EXPECT_EQ(master.exitCode(), 0);
}

} // namespace
