// The inbox's window in this process, against the fake master over the real pipe.
#include "foundation/globalvars.h"
#include "foundation/langtable.h"
#include "foundation/strutils.h"
#include "frame/framevars.h"
#include "frame/glyphbutton.h"
#include "frame/startup.h"
#include "frame/windowhelpers.h"
#include "invitedesk/frameinvite.h"
#include "invitedesk/invitebox.h"
#include "invitedesk/inviterowslot.h"
#include "invitedesk/mainform.h"
#include "invitedesk/messageform.h"
#include "support/fakemaster.h"
#include "support/invitelist.h"
#include "support/qtprinters.h"
#include "support/scopedenv.h"
#include "support/testlog.h"
#include "tools/invitecodes/invitecodes.h"
#include "tools/invitecodes/passphrasefile.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

namespace invitedesk {
namespace {

// The same phrase goes into the pass-phrase file under the name invitation in SetUp and into every
// code CodeFor makes, so those codes match that file; C's hand-written code was not made with it.
const QString kPhrase = QStringLiteral("Tq7#Lm2!Zx9$Vb4&R");

// Stamps a code with the UTC time secondsLeft from now. For example, CodeFor(7200) gives an
// invitation due to run out two hours later.
QString CodeFor(qint64 secondsLeft)
{
    return invitecodes::MakeCode(QDateTime::currentDateTimeUtc().addSecs(secondsLeft), kPhrase);
}

// Each test gets its own temporary PROGRAMDATA holding the pass-phrase file, a fake master, a log
// capture and a window made by create. The window reads global variables, so they are reset on
// both sides of every test.
class InboxWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(invitecodes::WritePassPhraseFile(m_dir.path() + u'/',
                                                     {{QStringLiteral("invitation"), kPhrase}}));
        // PROGRAMDATA already points at m_dir here, because m_programData is a member and is set
        // before SetUp runs.
        frame::FillFolders();
        AppClosing = false;
        // A queue or closing flag left by an earlier test would otherwise leak into this one.
        GV_InviteQueue.clear();
    }
    void TearDown() override
    {
        // The window is unregistered before it is destroyed, so the global pointer never refers to
        // a deleted form.
        GF_SetMainForm(nullptr);
        form.reset();
        GV_InviteQueue.clear();
        AppClosing = false;
        GV_FatherPID = 0;
        // No language file here: the texts are the keys again.
        GV_UILanguage = QStringLiteral("English");
        // This undoes the Deutsch or Italiano that some tests load, so later tests see the
        // untranslated texts again.
        GF_LoadCurrentLanguage();
    }

    // The window, connected to the fake master when withMaster.
    void create(bool withMaster)
    {
        // The master must listen, and GV_FatherPID must hold its pid, before TFmain is made,
        // because the WHOIAM below is expected as soon as construction ends.
        if (withMaster) {
            ASSERT_TRUE(master.listen()) << master.error().toStdString();
            GV_FatherPID = std::int32_t(master.masterPid());
        } else {
            // Zero stands for no master. The window then logs that MasterPipe is not connected, as
            // the first test checks.
            GV_FatherPID = 0;
        }
        form = std::make_unique<TFmain>();
        GF_SetMainForm(form.get());
        if (withMaster) {
            // The first line on the pipe must be WHOIAM with clienttype INBOX, before any other
            // command the tests read.
            const auto hello = master.readMessage();
            ASSERT_TRUE(hello);
            EXPECT_EQ(hello->value(QStringLiteral("$.command")), QStringLiteral("WHOIAM"));
            EXPECT_EQ(hello->value(QStringLiteral("$.clienttype")), QStringLiteral("INBOX"));
        }
    }
    // Lists the invitations (straight into the link) and runs one refresh pass.
    void list(const QList<TestInvite> &invites)
    {
        // The INVITELIST line is fed straight to the link, so listing works the same with or
        // without a master. RunRefreshPass builds the rows now instead of waiting for the refresh
        // thread.
        form->masterLink().dataIn(InviteListLine(invites).toUtf8(), true);
        form->RunRefreshPass();
    }
    TScrollBoxInvites &rows() { return form->inviteList(); }
    // The file is GV_LangFolder plus Lang plus the name, so Deutsch gives LangDeutsch. It returns
    // true only when the folder exists and every byte was written.
    static bool WriteLanguage(const char *language, const char *text)
    {
        QFile file(GV_LangFolder + QStringLiteral("Lang") + QString::fromLatin1(language));
        return QDir().mkpath(GV_LangFolder) && file.open(QIODevice::WriteOnly) &&
               file.write(text) == qint64(qstrlen(text));
    }
    // Returns nullptr when no row has that id, which the delete test relies on.
    TFrameSingleInvite *row(const QString &id) { return rows().FindFileToSendInScrollBoxByID(id); }
    TInviteRowSlot *slotOf(const QString &id)
    {
        return static_cast<TInviteRowSlot *>(rows().slotOf(row(id)));
    }

    TestLog log;
    QTemporaryDir m_dir;
    // Declared after m_dir because its initializer reads m_dir.path().
    ScopedEnv m_programData{"PROGRAMDATA", m_dir.path().toUtf8() + '/'};
    FakeMaster master;
    // Reset in TearDown, after the main-form pointer is cleared and while the fake master still
    // exists.
    std::unique_ptr<TFmain> form;
};

TEST_F(InboxWindow, IsAFramelessWindowOfTheDesignedSizeWithNamedParts)
{
    create(false);
    EXPECT_EQ(form->objectName(), QStringLiteral("Fmain"));
    // 500 by 263 is the designed size. The window stays hidden until an invitation list arrives.
    EXPECT_EQ(form->size(), QSize(500, 263));
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(form->isVisible());
    for (const char *name :
         {"scGPPanel_Title", "imgMainIcon", "scGPLabelLab_AppTitle", "CloseButton",
          "scGPPanel_Body", "scScrollBox_Invites", "scGPPanel_Function", "scGPButton_ClearList"}) {
        EXPECT_NE(form->findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    }
    EXPECT_EQ(form->widgets().title.scGPLabelLab_AppTitle->text(), QStringLiteral("Invitations"));
    EXPECT_FALSE(form->widgets().title.MinButton->isVisibleTo(form.get()));
    form->show();
    EXPECT_EQ(form->widgets().title.scGPPanel_Title->height(), 31);
    EXPECT_EQ(form->widgets().title.CloseButton->size(), QSize(24, 30));
    EXPECT_EQ(form->widgets().scGPPanel_Function->height(), 30);
    EXPECT_TRUE(
        log.texts().contains(QStringLiteral("[TFmain.FormCreate] MasterPipe not connected")));
}

TEST_F(InboxWindow, FirstShowingCentresItOnTheDesktopAndLaterOnesKeepThePlace)
{
    create(false);
    form->show();
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    // Centred on the virtual desktop using half the window's size with integer division, 250 and
    // 131. For a 1920 by 1080 desktop at the origin, that is (960 - 250, 540 - 131) = (710, 409).
    EXPECT_EQ(form->pos(), QPoint(desktop.left() + desktop.width() / 2 - 250,
                                  desktop.top() + desktop.height() / 2 - 131));
    form->hide();
    // A window that was moved and shown again keeps its place instead of being centred again.
    form->move(10, 20);
    form->show();
    EXPECT_EQ(form->pos(), QPoint(10, 20));
}

TEST_F(InboxWindow, EachInvitationIsARowNewestOnTopWithItsTextsStripeAndFill)
{
    create(false);
    // A has 2 days 3 hours 5 minutes left, B 1 hour 10 minutes, C a text that is no code at all,
    // and D one day. Senders are digit strings, with B's containing spaces.
    list({{"A", CodeFor(2 * 86400 + 3 * 3600 + 300), "first", "123456789"},
          {"B", CodeFor(3600 + 600), "second <b>bold</b>", "12 34 56"},
          {"C", QStringLiteral("no+code/at=all"), "", "777"},
          {"D", CodeFor(86400), "fourth", "123456789"}});
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(rows().count(), 4);
    EXPECT_EQ(rows().frameAt(0)->id(), QStringLiteral("A"));
    EXPECT_EQ(rows().frameAt(3)->id(), QStringLiteral("D"));
    const TFrameSingleInvite *a = row(QStringLiteral("A"));
    EXPECT_EQ(a->texts().header, QStringLiteral("Connection invitation"));
    // The sender's id is a run of its own beside "from" (no override in it turns "from" around).
    EXPECT_EQ(a->texts().idAndName, QStringLiteral("from ") + SF_Isolated("123 456 789"));
    EXPECT_TRUE(a->texts().expire.startsWith(QStringLiteral("Expiration ")));
    // The text reads days:hours:minutes, so A's 51 h 5 min reads 2:3:05. It can read 2:3:04 if a
    // second passed between CodeFor and the pass.
    EXPECT_TRUE(a->texts().expire.endsWith(QStringLiteral(" (in 2:3:05)")) ||
                a->texts().expire.endsWith(QStringLiteral(" (in 2:3:04)")))
        << a->texts().expire.toStdString();
    EXPECT_EQ(a->texts().connectHint, QStringLiteral("Open remote connection"));
    // The object name is built from the sender's digits, so A and D share it because they have the
    // same sender.
    EXPECT_EQ(a->objectName(), QStringLiteral("FR_InviteItem_123456789"));
    EXPECT_EQ(row(QStringLiteral("D"))->objectName(), a->objectName());
    // The spaces in "12 34 56" are dropped and the digits regrouped in threes: "123 456".
    EXPECT_EQ(row(QStringLiteral("B"))->texts().idAndName,
              QStringLiteral("from ") + SF_Isolated("123 456"));
    EXPECT_EQ(row(QStringLiteral("B"))->note(), QStringLiteral("second <b>bold</b>"));
    // Stripes by hours left, fills alternating by the rows already there.
    EXPECT_EQ(a->stripeColour(), QColor(0x00, 0xFF, 0x40));
    EXPECT_EQ(row(QStringLiteral("B"))->stripeColour(), QColor(0x80, 0xFF, 0x80));
    EXPECT_EQ(row(QStringLiteral("C"))->stripeColour(), QColor(0x7F, 0x7F, 0x7F));
    // Fills alternate by the count of rows already there: A (0) white, B (1) tinted with alpha 25,
    // C (2) white.
    EXPECT_EQ(a->fillColour(), QColor(Qt::white));
    EXPECT_EQ(row(QStringLiteral("B"))->fillColour().alpha(), 25);
    EXPECT_EQ(row(QStringLiteral("C"))->fillColour(), QColor(Qt::white));
    // Newest on top: the top slot shows D.
    EXPECT_EQ(static_cast<TInviteRowSlot *>(rows().rowSlots().front())->frame()->id(),
              QStringLiteral("D"));
}

TEST_F(InboxWindow, ListedAgainOnlyTheTimeChangesAndALeftOutInvitationStays)
{
    create(false);
    const QString code = CodeFor(3 * 3600 + 1800);
    // The list line replaces nothing. A row is matched by id, and a row left out of a later list
    // stays.
    list({{"A", code, "note", "1"}, {"B", CodeFor(7200), "b", "2"}});
    const TFrameSingleInvite *a = row(QStringLiteral("A"));
    // Listed again with another code, note and sender: only the time is taken.
    list({{"A", CodeFor(1800), "other note", "9"}});
    ASSERT_EQ(rows().count(), 2);
    EXPECT_EQ(row(QStringLiteral("A")), a);
    // Code, note and stripe stay as first listed, even though the new time of 30 minutes shows as
    // (in 0:.
    EXPECT_EQ(a->code(), code);
    EXPECT_EQ(a->note(), QStringLiteral("note"));
    EXPECT_EQ(a->stripeColour(), QColor(0x00, 0xFF, 0x40));
    EXPECT_TRUE(a->texts().expire.contains(QStringLiteral("(in 0:")))
        << a->texts().expire.toStdString();
    EXPECT_NE(row(QStringLiteral("B")), nullptr);
}

TEST_F(InboxWindow, AnEmptyListShowsTheWindowAndAnswersWakeUpMeWithItsWindowId)
{
    create(true);
    form->masterLink().dataIn(InviteListLine({}).toUtf8(), true);
    EXPECT_TRUE(form->isVisible());
    const auto wake = master.readCommand(QStringLiteral("WAKEUPME"));
    ASSERT_TRUE(wake);
    // The handle is the window id as an unsigned decimal number.
    EXPECT_EQ(wake->value(QStringLiteral("$.handle")), QString::number(quint64(form->winId())));
}

TEST_F(InboxWindow, ConnectSendsTheCodeExactlyAsReceivedAndHidesTheWindow)
{
    create(true);
    // The slash, plus and equals signs must survive both the JSON the master decodes and the raw
    // line checked below.
    const QString code = QStringLiteral("ab/cd+ef==");
    list({{"7", code, "n", "1"}});
    ASSERT_TRUE(master.readCommand(QStringLiteral("WAKEUPME")));
    ASSERT_TRUE(form->isVisible());
    slotOf(QStringLiteral("7"))->button()->click();
    const auto connect = master.readCommand(QStringLiteral("OTPCONN"));
    ASSERT_TRUE(connect);
    EXPECT_EQ(connect->value(QStringLiteral("$.id")), QStringLiteral("7"));
    EXPECT_EQ(connect->value(QStringLiteral("$.code")), code);
    // Byte for byte on the wire: no escaped slash.
    EXPECT_TRUE(master.history().last().contains(QStringLiteral("\"ab/cd+ef==\"")))
        << master.history().last().toStdString();
    EXPECT_FALSE(form->isVisible());
    // Connecting hides the window but keeps the row.
    EXPECT_EQ(rows().count(), 1);
}

TEST_F(InboxWindow, DeleteTellsTheMasterAndTheRowGoesOnTheNextPass)
{
    create(true);
    list({{"1", CodeFor(7200), "a", "1"}, {"2", CodeFor(7200), "b", "2"}});
    // The click only sends DELETEBYID. The row and its queue entry go on the next refresh pass.
    row(QStringLiteral("1"))->DeleteClick();
    const auto removed = master.readCommand(QStringLiteral("DELETEBYID"));
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->value(QStringLiteral("$.id")), QStringLiteral("1"));
    // The refresh thread's pass may already have run while the master read the line.
    form->RunRefreshPass();
    EXPECT_EQ(rows().count(), 1);
    EXPECT_EQ(row(QStringLiteral("1")), nullptr);
    // Only the deleted invitation leaves GV_InviteQueue; the other stays.
    EXPECT_EQ(GV_InviteQueue.count(), 1);
}

TEST_F(InboxWindow, DeleteWithoutAMasterStillRemovesTheRow)
{
    create(false);
    list({{"1", CodeFor(7200), "a", "1"}});
    // Without a master, the send is logged and the row still goes on the next pass.
    row(QStringLiteral("1"))->DeleteClick();
    form->RunRefreshPass();
    EXPECT_EQ(rows().count(), 0);
    EXPECT_TRUE(log.texts().contains(
        QStringLiteral("[TFMain.SendSingleFrameDeleteCommand] MasterPipe not connected ")));
}

TEST_F(InboxWindow, ConnectWithoutAMasterSendsNothingAndKeepsTheWindowShown)
{
    create(false);
    list({{"1", CodeFor(7200), "a", "1"}});
    form->show();
    row(QStringLiteral("1"))->ConnectClick();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(log.texts().contains(
        QStringLiteral("[TFMain.SendConnectionCommand] MasterPipe not connected ")));
}

TEST_F(InboxWindow, ChangeLangRetranslatesAtOnceAndTheRowsOnTheNextPass)
{
    create(false);
    list({{"1", CodeFor(7200), "a", "1"}});
    ASSERT_TRUE(
        WriteLanguage("Deutsch", "[MESSAGES_STRINGS]\nInvitations=Einladungen\nfrom=von\n"));
    // CHANGELANG loads LangDeutsch. The title changes during dataIn, but the row texts only change
    // on the pass below.
    form->masterLink().dataIn(R"({"command":"CHANGELANG","language":"Deutsch"})", true);
    EXPECT_EQ(form->widgets().title.scGPLabelLab_AppTitle->text(), QStringLiteral("Einladungen"));
    form->RunRefreshPass();
    EXPECT_EQ(row(QStringLiteral("1"))->texts().idAndName,
              QStringLiteral("von ") + SF_Isolated("1"));
}

// The popup's captions are the window's own, under the keys Connect and Delete of its section,
// translated with the window; the messages section does not decide them.
TEST_F(InboxWindow, ThePopupsCaptionsAreTranslatedWithTheWindow)
{
    create(false);
    list({{"1", CodeFor(7200), "a", "1"}});
    // The window's one reload at its first showing is over.
    ASSERT_TRUE(QTest::qWaitFor([] { return !LanguageChanged.load(); }, 10000));
    // The MESSAGES_STRINGS values, Wrong, would show if the captions were looked up there instead
    // of under Fmain.
    ASSERT_TRUE(WriteLanguage("Italiano", "[Fmain]\nConnect=Collega\nDelete=Elimina\n"
                                          "[MESSAGES_STRINGS]\nConnect=Wrong\nDelete=Wrong\n"));
    form->masterLink().dataIn(R"({"command":"CHANGELANG","language":"Italiano"})", true);
    const auto captions = [](const TInviteRowSlot *slot) {
        QStringList texts;
        for (const QAction *item : slot->popupMenu()->actions())
            texts << item->text();
        return texts;
    };
    const QStringList italian{QStringLiteral("Collega"), QStringLiteral("Elimina")};

    // What the menu shows once it is open.
    TInviteRowSlot *slot = slotOf(QStringLiteral("1"));
    ASSERT_NE(slot, nullptr);
    QStringList shown;
    // The context-menu event runs the menu's own loop inside sendEvent. This zero-delay timer
    // fires inside that loop, reads the captions and closes the menu, which lets sendEvent return.
    QTimer::singleShot(0, slot, [&] {
        shown = captions(slot);
        slot->popupMenu()->close();
    });
    QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(20, 20),
                           slot->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(slot, &open);
    EXPECT_EQ(shown, italian);

    // A slot made after the translation (the list grew taller) shows the same.
    const std::size_t before = rows().rowSlots().size();
    // Eight row heights make the list create further slots. The last slot was made after the
    // translation and must still show the Italian captions.
    rows().resize(rows().width(), 8 * TFrameSingleInvite::kHeight);
    ASSERT_GT(rows().rowSlots().size(), before);
    EXPECT_EQ(captions(static_cast<TInviteRowSlot *>(rows().rowSlots().back())), italian);
}

// The master has gone and the window has not heard of it yet: each line is refused, the window
// goes on, and the failure is logged under the line of the routine that asked for the send.
TEST_F(InboxWindow, ARefusedLineIsLoggedUnderTheLineOfItsCaller)
{
    const struct
    {
        const char *name;
        std::function<void()> send;
        QString line;
        QString senderTag; // the sender, which writes no line of its own here
    } cases[] = {
        {"WAKEUPME of an INVITELIST",
         [this] { form->masterLink().dataIn(InviteListLine({}).toUtf8(), true); },
         QStringLiteral("[UN_GlobalFunctions.GF_BringAppToFront] error "),
         QStringLiteral("[TFmain.SendWakeUpMe]")},
        {"OTPCONN of Connect", [this] { row(QStringLiteral("1"))->ConnectClick(); },
         QStringLiteral("[TFMain.SendConnectionCommand] EX "), QString()},
        {"DELETEBYID of Delete",
         [this] { form->SendSingleFrameDeleteCommand(QStringLiteral("1")); },
         QStringLiteral("[TFMain.SendSingleFrameDeleteCommand] EX "), QString()},
        {"DELETEALL of Clear list", [this] { form->SendDeleteAll(); },
         QStringLiteral("[TFMain.SendDeleteAll] EX "), QString()},
    };
    create(true);
    list({{"1", CodeFor(7200), "a", "1"}});
    for (const auto &c : cases) {
        // A refused line from the previous case leaves the link disconnected. It is reconnected,
        // and the fake master is given its WHOIAM, before the next case.
        if (!form->masterLink().isConnected()) {
            ASSERT_TRUE(form->masterLink().ConnectToMasterPipe()) << c.name;
            ASSERT_TRUE(master.readCommand(QStringLiteral("WHOIAM"))) << c.name;
        }
        // Only the log lines written during this case are inspected.
        const qsizetype before = log.texts().size();
        // The pipe is closed under the window, so the next send is refused without the window
        // knowing.
        master.closePipe();
        c.send();
        const QStringList texts = log.texts().mid(before);
        // Exactly one line carries the caller's tag. For WAKEUPME, that is GF_BringAppToFront, and
        // the sender's own tag must not appear.
        EXPECT_EQ(texts.filter(c.line).size(), 1)
            << c.name << ": " << texts.join(u'\n').toStdString();
        if (!c.senderTag.isEmpty()) {
            EXPECT_TRUE(texts.filter(c.senderTag).isEmpty()) << c.name;
        }
        EXPECT_FALSE(form->masterLink().isConnected()) << c.name;
    }
    // The window stayed, and the next line goes out on a new connection.
    EXPECT_TRUE(form->isVisible());
    form->masterLink().dataIn(InviteListLine({}).toUtf8(), true);
    EXPECT_TRUE(master.readCommand(QStringLiteral("WAKEUPME")));
}

struct ClearCase
{
    const char *name;
    bool yes;
};

class InboxClearList : public InboxWindow, public ::testing::WithParamInterface<ClearCase>
{};

TEST_P(InboxClearList, OnlyYesTellsTheMasterAndEmptiesTheList)
{
    const ClearCase c = GetParam();
    create(true);
    list({{"1", CodeFor(7200), "a", "1"}, {"2", CodeFor(7200), "b", "2"}});
    QString caption;
    // The hook fires when the confirmation shows. It records the title and presses OK or
    // btnAnnulla for the case.
    GF_OnNextMessageFormShown([&](TMessageForm &dialog) {
        caption = dialog.pan_title->text();
        (c.yes ? dialog.OkButton : dialog.btnAnnulla)->click();
    });
    // The click runs the confirmation modally, and the hook above answers it before click returns.
    form->widgets().scGPButton_ClearList->click();
    EXPECT_EQ(caption, QStringLiteral("User action required"));
    // The rows only go on a refresh pass, so the pass runs before either branch checks.
    form->RunRefreshPass();
    if (c.yes) {
        EXPECT_TRUE(master.readCommand(QStringLiteral("DELETEALL")));
        EXPECT_EQ(rows().count(), 0);
        EXPECT_EQ(GV_InviteQueue.count(), 0);
    } else {
        EXPECT_EQ(rows().count(), 2);
        // A later line reaches the master after anything the dialog might have sent.
        form->masterLink().dataIn(InviteListLine({}).toUtf8(), true);
        ASSERT_TRUE(master.readCommand(QStringLiteral("WAKEUPME")));
        // Since WAKEUPME came after the answer, a DELETEALL would already be in the history if one
        // had been sent.
        EXPECT_TRUE(master.history().filter(QStringLiteral("DELETEALL")).isEmpty());
    }
}

// The cases are named Yes and No in test names rather than by index.
INSTANTIATE_TEST_SUITE_P(Answers, InboxClearList,
                         ::testing::Values(ClearCase{"Yes", true}, ClearCase{"No", false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace invitedesk
