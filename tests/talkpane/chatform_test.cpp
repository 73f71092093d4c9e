/*
 * Drives the chat window TFmain through the same JSON commands its host sends, dispatched by
 * HandleChatCommand, and checks tabs, log lines, visibility and what goes out. Each test gets a
 * fresh form with a fixed clock at 12:00, a UK English locale and a master-send callback. That
 * callback turns each built message into JSON text in sent, puts its tag in tags, and returns
 * masterUp to play a link that is up or down. Helpers parse and dispatch one command line, read a
 * room's log lines, filter sent by command, save through the dialog's queued answer, and type and
 * send. The key tests send QKeyEvents straight to the input.
 */
#include "foundation/globalvars.h"
#include "foundation/strutils.h"
#include "platform/system/json.h"
#include "support/testlog.h"
#include "talkpane/chatcommands.h"
#include "talkpane/chatform.h"
#include "talkpane/chatlog.h"
#include "talkpane/chatpages.h"
#include "talkpane/chatsave.h"
#include "talkpane/chatvars.h"
#include "talkpane/tabstrip.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace talkpane;

namespace {

// The local peer's id: it names the control room's page ("P" followed by it) and is left out of
// the receivers of a send.
const QString Me = QStringLiteral("987654321");

// The window with a fixed clock and locale, a desktop present, and a recorder in place of the
// master link.
class ChatFormTest : public testing::Test
{
protected:
    ChatFormTest()
    {
        // Set before the form is built, so the form sees this id from the start.
        GV_LocalPeerID = Me;
        form = std::make_unique<TFmain>(TChatEnvironment{
            [] { return QDateTime(QDate(2024, 3, 5), QTime(12, 0)); },
            QLocale(QLocale::English, QLocale::UnitedKingdom), [] { return true; }});
        // The form calls this for each message. build fills one JSON object, and the returned
        // masterUp tells the form whether the message went out.
        form->setMasterSend([this](const QString &tag, const auto &build) {
            platform::JsonWriter json;
            json.beginObject();
            build(json);
            json.endObject();
            tags.append(tag);
            sent.append(json.text());
            return masterUp;
        });
    }

    void command(const QString &line)
    {
        platform::JsonReader json;
        // A parse failure fails the test and returns from this helper only, so the command is
        // never dispatched.
        ASSERT_TRUE(json.parse(line)) << line.toStdString();
        HandleChatCommand(*form, json.value("$.command"), json);
    }
    TChatPages &pages() { return *form->widgets().pages; }
    QStringList logLines(int index) { return form->rooms().chatLogAt(index)->lines(); }
    // Parses every captured message again and keeps those whose command matches exactly, case
    // included.
    QStringList sentWith(const char *command)
    {
        QStringList out;
        for (const QString &s : sent) {
            platform::JsonReader json;
            if (json.parse(s) && json.value("$.command") == QLatin1String(command))
                out.append(s);
        }
        return out;
    }
    // Saves the selected room as the user would into path and gives what was written.
    QString saveTo(const QString &path)
    {
        // The answer is queued before SaveChatInToTXT opens the dialog. A missing file reads as an
        // empty string.
        TChatSaveDialog::setNextAnswer(path);
        form->SaveChatInToTXT();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void typeAndSend(const QString &text)
    {
        form->widgets().input->setText(text);
        // Presses the send button directly, without key events.
        form->scGPButton_SendMessageClick();
    }

    std::unique_ptr<TFmain> form;
    QStringList tags;
    QStringList sent;
    // Flipped by tests to make every following send fail, until it is set back.
    bool masterUp = true;
};

TEST_F(ChatFormTest, HostRoomsGetTabsAndTheStripShowsFromTheSecond)
{
    EXPECT_EQ(form->objectName(), "Fmain");
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    // Ctype H opens a host room with a tab of its own, named by the id in groups of three, with
    // tags counting from 1.
    command(R"({"command":"OPENCHATROOM","peer":"123456789","Ctype":"H"})");
    ASSERT_EQ(pages().count(), 1);
    EXPECT_EQ(pages().tabText(0), "123 456 789");
    EXPECT_EQ(pages().widget(0)->objectName(), "P123456789");
    EXPECT_EQ(form->rooms().tagAt(0), 1);
    // The strip stays hidden while only one page exists and shows once there are two.
    EXPECT_TRUE(pages().tabBar()->isHidden());
    command(R"({"command":"OPENCHATROOM","peer":"222","Ctype":"H"})");
    EXPECT_EQ(form->rooms().tagAt(1), 2);
    EXPECT_FALSE(pages().tabBar()->isHidden());
    EXPECT_TRUE(form->rooms().chatLogAt(1)->isReadOnly());
    // An ampersand in an id is text, not the mark of a tab shortcut.
    command(R"({"command":"OPENCHATROOM","peer":"R&D","Ctype":"H"})");
    EXPECT_EQ(pages().tabText(2), "R&D");
}

TEST_F(ChatFormTest, ControlRoomIsSharedAndAnnouncesEachNewPeerOnce)
{
    // Both the small h and a missing Ctype lead to the one shared control room.
    command(R"({"command":"OPENCHATROOM","peer":"111","Ctype":"h"})"); // small h: control room
    command(R"({"command":"OPENCHATROOM","peer":"222"})");
    // The same peer opened twice must still give one join notice.
    command(R"({"command":"OPENCHATROOM","peer":"222"})");
    ASSERT_EQ(pages().count(), 1);
    EXPECT_EQ(pages().tabText(0), "Controls");
    EXPECT_EQ(pages().widget(0)->objectName(), "P" + Me);
    const QStringList lines = logLines(0);
    EXPECT_EQ(lines.count("12:00   111 has joined in chat"), 1);
    EXPECT_EQ(lines.count("12:00   222 has joined in chat"), 1);
}

TEST_F(ChatFormTest, JoinNoticeGoesToTheRoomItWasRaisedFor)
{
    command(R"({"command":"OPENCHATROOM","peer":"555","Ctype":"H"})");
    const int hostLines = logLines(0).size();
    // The same peer in a C room gets a second tab, and only that tab gets the notice.
    command(R"({"command":"OPENCHATROOM","peer":"555","Ctype":"C"})");
    ASSERT_EQ(pages().count(), 2);
    EXPECT_EQ(logLines(0).size(), hostLines);
    EXPECT_TRUE(logLines(1).contains("12:00   555 has joined in chat"));
}

TEST_F(ChatFormTest, LeavingKeepsTheTabOrClosesItAndHidesTheWindow)
{
    command(R"({"command":"OPENCHATROOM","peer":"111"})");
    command(R"({"command":"OPENCHATROOM","peer":"222"})");
    form->show();
    // Closing one of two peers in the shared room keeps its tab and writes a leave notice.
    command(R"({"command":"CLOSECHATROOM","peer":"111"})");
    ASSERT_EQ(pages().count(), 1);
    EXPECT_TRUE(logLines(0).contains("12:00   111 has left chat"));
    EXPECT_TRUE(form->isVisible());
    // With the last peer gone the page is removed and the window hides.
    command(R"({"command":"CLOSECHATROOM","peer":"222"})");
    EXPECT_EQ(pages().count(), 0);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ChatFormTest, ReceivedMessageOpensControlsAndRaisesTheWindow)
{
    // The text holds markup and a script; the log keeps it verbatim as one line.
    command(R"({"command":"RECEIVECHATMSG","msgtopeer":{"time":"2024-03-05T11:59:00.000Z",)"
            R"("text":"<b>hi</b><script>x()</script>","SenderPeer":"123456789"}})");
    ASSERT_EQ(pages().count(), 1);
    EXPECT_EQ(pages().tabText(0), "Controls");
    const QStringList lines = logLines(0);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.last(), "<b>hi</b><script>x()</script>");
    // The header before the text has the grouped sender and the message's own time, 11:59, not the
    // fixed clock's 12:00.
    EXPECT_EQ(lines.at(lines.size() - 2), "123 456 789 - 11:59 -");
    EXPECT_TRUE(form->isVisible());
    // Raising the window also sends exactly one WAKEUPME with a positive numeric handle.
    const QStringList wake = sentWith("WAKEUPME");
    ASSERT_EQ(wake.size(), 1);
    platform::JsonReader json;
    ASSERT_TRUE(json.parse(wake.first()));
    bool numeric = false;
    EXPECT_GT(json.value("$.handle").toULongLong(&numeric), 0u);
    EXPECT_TRUE(numeric);
}

TEST_F(ChatFormTest, MessageWithoutSenderIsDropped)
{
    // A missing sender and an empty one are both dropped: no room opens and nothing goes out.
    command(R"({"command":"RECEIVECHATMSG","msgtopeer":{"text":"who?"}})");
    command(R"({"command":"RECEIVECHATMSG","msgtopeer":{"text":"who?","SenderPeer":""}})");
    EXPECT_EQ(pages().count(), 0);
    EXPECT_FALSE(form->rooms().GetRoomFromKey(0).room);
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(ChatFormTest, ViewRequestForAnUnknownPeerChangesNothing)
{
    // The unknown peer is tried in both letter cases; neither shows the window nor sends anything.
    command(R"({"command":"VIEWCHATROOM","idclient":"404"})");
    command(R"({"command":"viewchatroom","idclient":"404"})");
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(sent.isEmpty());
    command(R"({"command":"OPENCHATROOM","peer":"1","Ctype":"H"})");
    command(R"({"command":"OPENCHATROOM","peer":"2","Ctype":"H"})");
    // Peer 1's room is the first of the two tabs, so viewing it selects index 0 and shows the
    // window.
    command(R"({"command":"VIEWCHATROOM","idclient":"1"})");
    EXPECT_EQ(pages().currentIndex(), 0);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ChatFormTest, OneSendChatMsgPerRemoteParticipant)
{
    for (const char *peer : {"A", "B", "C"})
        command(QStringLiteral(R"({"command":"OPENCHATROOM","peer":"%1"})").arg(peer));
    // The local peer joins last, so the room's peer list is A, B, C and then Me.
    command(QStringLiteral(R"({"command":"OPENCHATROOM","peer":"%1"})").arg(Me));
    typeAndSend("  hi ");
    const QStringList lines = sentWith("SENDCHATMSG");
    // Four peers less the local one make three sends, each carrying the untrimmed text and the
    // whole peer list.
    ASSERT_EQ(lines.size(), 3);
    QStringList receivers;
    for (const QString &line : lines) {
        platform::JsonReader json;
        ASSERT_TRUE(json.parse(line));
        receivers.append(json.value("$.msgtopeer.receiverPeer"));
        EXPECT_EQ(json.value("$.msgtopeer.text"), "  hi ");
        EXPECT_EQ(json.value("$.msgtopeer.time"), "2024-03-05T12:00:00.000Z");
        EXPECT_EQ(json.strings("$.msgtopeer.chatRoomInfo.peers"), QStringList({"A", "B", "C", Me}));
    }
    EXPECT_EQ(receivers, QStringList({"A", "B", "C"}));
    // Only after a send that went out is the input cleared and the text drawn.
    EXPECT_TRUE(form->widgets().input->text().isEmpty());
    EXPECT_EQ(logLines(0).last(), "  hi ");
    EXPECT_TRUE(tags.contains("[TFmain.SendChatMSG]"));
}

TEST_F(ChatFormTest, BlankInputSendsNothing)
{
    command(R"({"command":"OPENCHATROOM","peer":"A"})");
    // Whitespace alone counts as blank: nothing goes out and the input keeps its text.
    typeAndSend(" \t ");
    EXPECT_TRUE(sentWith("SENDCHATMSG").isEmpty());
    EXPECT_EQ(form->widgets().input->text(), " \t ");
}

TEST_F(ChatFormTest, MessageThatReachedNobodyKeepsTheInput)
{
    command(R"({"command":"OPENCHATROOM","peer":"A"})");
    masterUp = false;
    typeAndSend("lost?");
    // The failed attempt is still made once; the input is kept for a retry.
    EXPECT_EQ(sentWith("SENDCHATMSG").size(), 1); // tried once
    EXPECT_EQ(form->widgets().input->text(), "lost?");
}

TEST_F(ChatFormTest, MessageIsDrawnOnlyOnceItWentOut)
{
    command(R"({"command":"OPENCHATROOM","peer":"A"})");
    const QStringList before = logLines(0);
    masterUp = false;
    typeAndSend("retry me");
    // Two failed attempts leave the log unchanged; the third, with the link up, draws the text
    // exactly once.
    form->scGPButton_SendMessageClick();
    EXPECT_EQ(sentWith("SENDCHATMSG").size(), 2);
    EXPECT_EQ(logLines(0), before);
    masterUp = true;
    form->scGPButton_SendMessageClick();
    EXPECT_EQ(logLines(0).count("retry me"), 1);
    EXPECT_EQ(logLines(0).last(), "retry me");
    EXPECT_TRUE(form->widgets().input->text().isEmpty());

    // A room where nobody else sits: nothing can go out, so nothing is drawn.
    command(QStringLiteral(R"({"command":"OPENCHATROOM","peer":"%1","Ctype":"H"})").arg(Me));
    // The local peer's own host room is the last tab; with no one else in it no send can succeed.
    const int own = pages().count() - 1;
    pages().setCurrentIndex(own);
    const QStringList alone = logLines(own);
    typeAndSend("anyone?");
    EXPECT_EQ(logLines(own), alone);
    EXPECT_EQ(form->widgets().input->text(), "anyone?");
}

TEST_F(ChatFormTest, HeldEnterSendsOnce)
{
    command(R"({"command":"OPENCHATROOM","peer":"A"})");
    QLineEdit *input = form->widgets().input;
    input->setText("one");
    // The first press is real and the next two are auto-repeats, each with an auto-repeated
    // release. None of these sends; only the final real release below does.
    for (int i = 0; i < 3; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", i > 0);
        QCoreApplication::sendEvent(input, &press);
        QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r", true);
        QCoreApplication::sendEvent(input, &repeat);
    }
    EXPECT_TRUE(sentWith("SENDCHATMSG").isEmpty());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r", false);
    QCoreApplication::sendEvent(input, &release);
    EXPECT_EQ(sentWith("SENDCHATMSG").size(), 1);
    EXPECT_TRUE(input->text().isEmpty());
}

TEST_F(ChatFormTest, EnterSendsOnlyWhenTheInputSawItsPress)
{
    // P/R: Enter pressed/released, r: auto-repeated, F: the input lost the focus and got it back.
    const struct
    {
        const char *events;
        int sends;
    } cases[] = {
        {"P R", 1},  {"R", 0}, // the release of the Enter that confirmed a dialog over the window
        {"Pr R", 0}, {"P F R", 0}, {"P Rr Pr Rr Pr R", 1}, {"P R R", 1}, {"P R P R", 2},
    };
    command(R"({"command":"OPENCHATROOM","peer":"A"})");
    QLineEdit *input = form->widgets().input;
    for (const auto &[events, sends] : cases) {
        sent.clear();
        for (const QString &e : QString::fromLatin1(events).split(u' ')) {
            // Refilled before every event, so a send never fails for blank text.
            input->setText("draft");
            if (e == "F") {
                QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
                QCoreApplication::sendEvent(input, &out);
                QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
                QCoreApplication::sendEvent(input, &in);
                continue;
            }
            // The first letter picks press or release, and a trailing r marks auto-repeat.
            QKeyEvent key(e.startsWith(u'P') ? QEvent::KeyPress : QEvent::KeyRelease,
                          Qt::Key_Return, Qt::NoModifier, "\r", e.endsWith(u'r'));
            QCoreApplication::sendEvent(input, &key);
        }
        EXPECT_EQ(sentWith("SENDCHATMSG").size(), sends) << events;
    }
}

TEST_F(ChatFormTest, PromptShowsOnlyWhileTheInputHasNoFocus)
{
    QLineEdit *input = form->widgets().input;
    // The prompt is hidden by making its colour fully transparent, while the placeholder text
    // itself stays set.
    const auto promptAlpha = [input] {
        return input->palette().color(QPalette::PlaceholderText).alpha();
    };
    ASSERT_GT(promptAlpha(), 0);
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(input, &in);
    EXPECT_EQ(promptAlpha(), 0);
    EXPECT_EQ(input->placeholderText(), "Type your message ...");
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(input, &out);
    EXPECT_GT(promptAlpha(), 0);
}

TEST_F(ChatFormTest, SavesTheSelectedRoomAsPlainText)
{
    // A host room followed by a message that has markup and an accented letter.
    command(R"({"command":"OPENCHATROOM","peer":"123456789","Ctype":"H"})");
    command(R"({"command":"RECEIVECHATMSG","msgtopeer":{"time":"2024-03-05T12:00:00.000Z",)"
            R"("text":"<i>ciao</i> è","SenderPeer":"123456789"}})");
    QTemporaryDir dir;
    const QString path = dir.filePath("saved.txt");
    const QString text = saveTo(path);
    // The file ends with the header and the raw text, each followed by a newline.
    EXPECT_TRUE(text.endsWith("123 456 789 - 12:00 -\n<i>ciao</i> è\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("_________  Tue 5 March  _________\n"));

    // An empty answer is a cancel. The file is removed first, so its absence afterwards shows
    // nothing was written.
    TChatSaveDialog::setNextAnswer(""); // cancelled
    ASSERT_TRUE(QFile::remove(path));
    form->SaveChatInToTXT();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ChatFormTest, PeerIdWithAnOverrideIsSetApartOnScreenOnly)
{
    // The id holds a U+202E override. Grouping counts it as a character, so the seven characters
    // split after the third and the sixth.
    const QString id = QStringLiteral("12\u202E3456");
    const QString grouped = QStringLiteral("12\u202E 345 6");
    command(R"({"command":"OPENCHATROOM","peer":"12\u202E3456","Ctype":"C"})");
    command(R"({"command":"RECEIVECHATMSG","msgtopeer":{"time":"2024-03-05T12:00:00.000Z",)"
            R"("text":"hi","SenderPeer":"12\u202E3456"}})");
    const QString notice = QStringLiteral("12:00   %1 has joined in chat");
    const QString header = QStringLiteral("%1 - 12:00 -");
    const QStringList kept = logLines(0);
    EXPECT_TRUE(kept.contains(notice.arg(grouped)));
    EXPECT_TRUE(kept.contains(header.arg(grouped)));
    QStringList shown;
    // The document's blocks show the same lines with the grouped id passed through SF_Isolated,
    // while lines() keeps it plain.
    for (QTextBlock b = form->rooms().chatLogAt(0)->document()->begin(); b.isValid(); b = b.next())
        shown.append(b.text());
    EXPECT_TRUE(shown.contains(notice.arg(SF_Isolated(grouped))));
    EXPECT_TRUE(shown.contains(header.arg(SF_Isolated(grouped))));

    // Saved and answered as it came.
    QTemporaryDir dir;
    // The saved file equals the kept lines, one per line, and the reply goes to the ungrouped id.
    EXPECT_EQ(saveTo(dir.filePath("saved.txt")), kept.join(u'\n') + u'\n');
    typeAndSend("ok");
    const QStringList replies = sentWith("SENDCHATMSG");
    ASSERT_EQ(replies.size(), 1);
    platform::JsonReader json;
    ASSERT_TRUE(json.parse(replies.first()));
    EXPECT_EQ(json.value("$.msgtopeer.receiverPeer"), id);
}

TEST_F(ChatFormTest, RoomThatClosesWhileTheSaveDialogIsOpenIsNotSaved)
{
    TestLog log;
    command(R"({"command":"OPENCHATROOM","peer":"123456789","Ctype":"H"})");
    QTemporaryDir dir;
    const QString path = dir.filePath("saved.txt");
    // The queued answer closes the room while the dialog is open, and only then returns the path.
    TChatSaveDialog::setNextAnswer([&] {
        command(R"({"command":"CLOSECHATROOM","peer":"123456789"})");
        return path;
    });
    form->SaveChatInToTXT();
    EXPECT_EQ(pages().count(), 0);
    EXPECT_FALSE(QFile::exists(path));
    // The skipped save is logged with the path it did not write.
    EXPECT_TRUE(log.texts().contains("[TFmain.SaveChatInToTXT] EX the room closed while the save "
                                     "dialog was open, " +
                                     path + " not written"));
}

TEST_F(ChatFormTest, ChangeLangTranslatesAtOnceButKeepsEarlierTabs)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("LangItalian"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An INI-style language file: the form's own strings under [Fmain] and shared words under
    // [MESSAGES_STRINGS].
    file.write("[Fmain]\nscGPLabel_NameTitle=Conversazione\nscGPEdit_InputTyping=Scrivi ...\n"
               "[MESSAGES_STRINGS]\nControls=Controlli\n");
    file.close();
    // The globals are restored at the end, and translate() runs again so the form drops the test
    // language.
    const QString oldFolder = GV_LangFolder;
    const QString oldLanguage = GV_UILanguage;
    GV_LangFolder = dir.path() + '/';
    command(R"({"command":"OPENCHATROOM","peer":"111"})");
    command(R"({"command":"CHANGELANG","language":"Italian"})");
    EXPECT_EQ(form->widgets().title->text(), "Conversazione");
    EXPECT_EQ(form->widgets().input->placeholderText(), "Scrivi ...");
    // A tab opened before the change keeps its old name; a tab opened after it shows the new one.
    EXPECT_EQ(pages().tabText(0), "Controls");
    command(R"({"command":"CLOSECHATROOM","peer":"111"})");
    command(R"({"command":"OPENCHATROOM","peer":"222"})");
    EXPECT_EQ(pages().tabText(0), "Controlli");
    GV_LangFolder = oldFolder;
    GV_UILanguage = oldLanguage;
    form->translate();
}

TEST_F(ChatFormTest, UnknownCommandsAreNotHandled)
{
    platform::JsonReader json;
    ASSERT_TRUE(json.parse(R"({"command":"QUIT"})"));
    // Unknown commands and the lowercase "wakeup" both give false and send nothing.
    EXPECT_FALSE(HandleChatCommand(*form, "QUIT", json));
    EXPECT_FALSE(HandleChatCommand(*form, "wakeup", json));
    EXPECT_TRUE(sent.isEmpty());
}

} // namespace
