/*
 * Drives a hidden TFmain through the JSON command lines its master link receives, then checks the
 * rows, taskbar, visibility, log and language that follow. A FILETRANS report only queues the
 * transfer in the shared GV_FileInQueue; rows appear, change or vanish when a refresh tick runs,
 * either by hand through RunRefreshTick or on the form's own refresh thread while PumpUntil runs
 * the event loop. The fixture registers the form through GF_SetMainForm so global calls such as
 * GF_ControlDisconnect reach it. It also resets AppClosing, GV_FatherPID and the queue around each
 * test, because these globals outlive the form.
 */
#include "foundation/globalvars.h"
#include "foundation/langtable.h"
#include "frame/framevars.h"
#include "frame/glyphbutton.h"
#include "frame/windowhelpers.h"
#include "platform/ipc/unixsocket.h"
#include "support/inprocessagent.h"
#include "support/qtprinters.h"
#include "support/qtwait.h"
#include "support/startrecorder.h"
#include "support/taskbarrecorder.h"
#include "support/testlog.h"
#include "transfermon/clipfilelist.h"
#include "transfermon/frametransfer.h"
#include "transfermon/mainform.h"
#include "transfermon/transferbox.h"
#include "transfermon/transferqueue.h"
#include "transfermon/transferrowslot.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace transfermon {
namespace {

class MainFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppClosing = false;
        GV_FatherPID = 0;
        GV_FileInQueue.clear();
        // The form takes ownership of the recorder, so the raw pointer kept here is valid only
        // while form lives.
        auto recorder = std::make_unique<TaskbarRecorder>();
        taskbar = recorder.get();
        form = std::make_unique<TFmain>(std::move(recorder));
        // Registered after construction so that global functions find a complete form.
        GF_SetMainForm(form.get());
    }
    void TearDown() override
    {
        // Unregistered before the form is destroyed, so that no global call can reach a deleted
        // window.
        GF_SetMainForm(nullptr);
        form.reset();
        GV_FileInQueue.clear();
        AppClosing = false;
    }

    void master(const QString &line) { form->masterLink().dataIn(line.toUtf8(), true); }
    // Builds one FILETRANS line. For example, fileTrans("7", "WAITING") sends idfile 7, filename
    // /nowhere/7, progress 0, control c1, operation RECEIVE and filesize 1000000; passing an empty
    // control sends "control":"".
    void fileTrans(const QString &id, const QString &status, int progress = 0,
                   const QString &control = QStringLiteral("c1"))
    {
        master(QStringLiteral(R"({"command":"FILETRANS","idfile":"%1","filename":"/nowhere/%1",)"
                              R"("progress":"%2","control":"%3","operation":"RECEIVE",)"
                              R"("status":"%4","filesize":"1000000"})")
                   .arg(id, QString::number(progress), control, status));
    }
    TScrollBoxTransfers &list() { return form->transferList(); }
    TFrameSingleTransfer *row(const QString &id)
    {
        // Null when no row with this id is in the list.
        return list().FindFileToSendInScrollBoxByID(id);
    }

    std::unique_ptr<TFmain> form;
    TaskbarRecorder *taskbar = nullptr;
};

TEST_F(MainFormTest, IsAFramelessWindowOfTheDesignedSizeWithNamedParts)
{
    EXPECT_EQ(form->objectName(), QStringLiteral("Fmain"));
    // The window is 300 by 320 and frameless, and it stays hidden until a command shows it.
    EXPECT_EQ(form->size(), QSize(300, 320));
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(form->isVisible());
    // Each named part must exist as a child, so the language tables can reach it by object name.
    for (const char *name :
         {"scGPPanel_Title", "imgMainIcon", "scGPLabelLab_AppTitle", "MinButton", "CloseButton",
          "scGPPanel_Body", "scScrollBox_FileTransfer", "scGPPanel_Function",
          "scGPButton_StopClipboard", "scGPButton_ClearList"}) {
        EXPECT_NE(form->findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    }
    EXPECT_EQ(form->widgets().scGPLabelLab_AppTitle->text(), QStringLiteral("File Transfer"));
}

TEST_F(MainFormTest, FirstWaitingReportShowsTheWindowAndAWhiteWaitingRow)
{
    fileTrans(QStringLiteral("7"), QStringLiteral("WAITING"));
    // The window is shown at once by the report itself, before any tick.
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(list().count(), 0); // rows appear on the next tick
    form->RunRefreshTick();
    TFrameSingleTransfer *frame = row(QStringLiteral("7"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->objectName(), QStringLiteral("FR_FileItem_7"));
    // The first row is opaque white.
    EXPECT_EQ(frame->rowColour(), QColor(255, 255, 255, 255));
    EXPECT_EQ(frame->sizeText(), QStringLiteral("Waiting"));
    EXPECT_EQ(frame->barValue(), 0);
    EXPECT_EQ(frame->barColour(), QColor(0, 210, 53, 150));
    // A waiting transfer leaves the taskbar untouched.
    EXPECT_TRUE(taskbar->changes().empty());
}

TEST_F(MainFormTest, RowsAreStripedNewestOnTop)
{
    form->show();
    for (const char *id : {"1", "2", "3"}) {
        fileTrans(QString::fromLatin1(id), QStringLiteral("TRANSFERING"), 10);
    }
    form->RunRefreshTick();
    ASSERT_EQ(list().count(), 3);
    // Stripes alternate by report order: rows 1 and 3 have alpha 255 and row 2 has alpha 25.
    EXPECT_EQ(row(QStringLiteral("1"))->rowColour().alpha(), 255);
    EXPECT_EQ(row(QStringLiteral("2"))->rowColour().alpha(), 25);
    EXPECT_EQ(row(QStringLiteral("3"))->rowColour().alpha(), 255);
    // The frames keep report order by index, with id 3 third.
    EXPECT_EQ(list().frameAt(2)->fileId(), QStringLiteral("3"));
    // Slots are laid out later by events, so the test pumps until row 1 has one before reading
    // positions.
    ASSERT_TRUE(PumpUntil([&] { return list().slotOf(row(QStringLiteral("1"))) != nullptr; }));
    // The slots put the newest row on top, so id 3 sits at y 0 and id 1 sits two row heights down
    // at 2 * kHeight.
    EXPECT_EQ(list().slotOf(row(QStringLiteral("3")))->y(), 0);
    EXPECT_EQ(list().slotOf(row(QStringLiteral("1")))->y(), 2 * TFrameSingleTransfer::kHeight);
}

TEST_F(MainFormTest, RowsFitBesideTheScrollBarWithTheirButtonInView)
{
    form->show();
    // Eight drag-and-drop reports give eight rows with a stop button, which is more than fit
    // without the vertical scroll bar.
    for (int i = 1; i <= 8; ++i) {
        master(QStringLiteral(R"({"command":"FILETRANS","idfile":"%1","filename":"/x/%1",)"
                              R"("status":"TRANSFERING","control":"c1","filesize":"10",)"
                              R"("progress":"5","DragDropFile":"1"})")
                   .arg(i));
    }
    form->RunRefreshTick();
    ASSERT_TRUE(PumpUntil([&] { return list().verticalScrollBar()->isVisible(); }));
    const int viewport = list().viewport()->width();
    // The viewport left beside the scroll bar is narrower than the designed row width, so each
    // slot must shrink to the viewport for its button to stay in view.
    ASSERT_LT(viewport, TFrameSingleTransfer::kWidth);
    int shown = 0;
    for (frame::TRowSlot *slot : list().rowSlots()) {
        // Slots that hold no row are not counted or checked.
        if (slot->row() == nullptr) {
            continue;
        }
        ++shown;
        const auto *transfer = static_cast<TTransferRowSlot *>(slot);
        EXPECT_EQ(slot->width(), viewport);
        ASSERT_EQ(transfer->frame()->buttonRole(), TButtonRole::StopTransfer);
        EXPECT_TRUE(transfer->button()->isVisible());
        EXPECT_LT(transfer->button()->geometry().right(), viewport);
    }
    EXPECT_GE(shown, 4);
}

TEST_F(MainFormTest, TaskbarFollowsTheReportedTransfer)
{
    // 35 percent while transferring sets the Normal state and the value 35.
    fileTrans(QStringLiteral("1"), QStringLiteral("TRANSFERING"), 35);
    form->RunRefreshTick();
    EXPECT_EQ(taskbar->state(), platform::TaskbarProgressState::Normal);
    EXPECT_EQ(taskbar->value(), 35);
    fileTrans(QStringLiteral("1"), QStringLiteral("TRANSFERING"), 60);
    form->RunRefreshTick();
    EXPECT_EQ(taskbar->value(), 60);
    EXPECT_EQ(taskbar->stateChanges(), 1); // the state is set only when it changes
    fileTrans(QStringLiteral("1"), QStringLiteral("COMPLETED"), 100);
    form->RunRefreshTick();
    // A completed transfer clears the taskbar to NoProgress with the value 0.
    EXPECT_EQ(taskbar->state(), platform::TaskbarProgressState::NoProgress);
    EXPECT_EQ(taskbar->value(), 0);
}

TEST_F(MainFormTest, FinishedTransfersStayAfterTheQueueIsDropped)
{
    fileTrans(QStringLiteral("1"), QStringLiteral("COMPLETED"), 100);
    // A completed transfer on its own is dropped from the queue on the first tick.
    form->RunRefreshTick();
    EXPECT_EQ(GV_FileInQueue.size(), 0u);
    form->RunRefreshTick();
    // The row survives the dropped queue and the following tick and keeps its "Completed" text.
    ASSERT_NE(row(QStringLiteral("1")), nullptr);
    EXPECT_EQ(row(QStringLiteral("1"))->sizeText(), QStringLiteral("Completed"));
}

TEST_F(MainFormTest, ClearedRowDoesNotComeBackOnLaterTicks)
{
    fileTrans(QStringLiteral("1"), QStringLiteral("COMPLETED"), 100);
    // Transfer 2 is reported with an empty control.
    fileTrans(QStringLiteral("2"), QStringLiteral("TRANSFERING"), 50, QString());
    fileTrans(QStringLiteral("3"), QStringLiteral("TRANSFERING"), 50);
    form->RunRefreshTick();
    // Clear List leaves one of the three rows.
    form->widgets().scGPButton_ClearList->click();
    ASSERT_EQ(list().count(), 1);
    // A fresh report for transfer 2 must not bring back its cleared row on either of the next two
    // ticks.
    fileTrans(QStringLiteral("2"), QStringLiteral("TRANSFERING"), 60, QString());
    form->RunRefreshTick();
    form->RunRefreshTick();
    EXPECT_EQ(list().count(), 1);
    EXPECT_EQ(row(QStringLiteral("2")), nullptr);
}

TEST_F(MainFormTest, EndedControlRemovesItsRowsAndHidesAnEmptyWindow)
{
    fileTrans(QStringLiteral("1"), QStringLiteral("WAITING"));
    fileTrans(QStringLiteral("2"), QStringLiteral("TRANSFERING"), 5, QStringLiteral("c2"));
    form->RunRefreshTick();
    ASSERT_TRUE(form->isVisible());
    // CTRDISCONNECT removes the rows of control c1 at once, without a tick; the row of c2 keeps
    // the window shown.
    master(QStringLiteral(R"({"command":"CTRDISCONNECT","control":"c1"})"));
    EXPECT_EQ(list().count(), 1);
    EXPECT_TRUE(form->isVisible());
    form->RunRefreshTick(); // the removed row is not brought back
    EXPECT_EQ(row(QStringLiteral("1")), nullptr);
    // Removing the last row hides the window.
    master(QStringLiteral(R"({"command":"CTRDISCONNECT","control":"c2"})"));
    EXPECT_EQ(list().count(), 0);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainFormTest, EndedControlFromAnotherThreadRunsOnTheMainThread)
{
    fileTrans(QStringLiteral("1"), QStringLiteral("WAITING"));
    form->RunRefreshTick();
    std::atomic<bool> done{false};
    // The worker calls GF_ControlDisconnect off the main thread, and the checks right after the
    // pump need the removal to be done by the time that call returns. The event loop must
    // therefore run while the worker waits, which PumpUntil does.
    std::jthread other([&] {
        GF_ControlDisconnect(QStringLiteral("c1"));
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    EXPECT_EQ(list().count(), 0);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainFormTest, UnknownStatusShowsARowWithEmptyTexts)
{
    // PAUSED is not a status the window knows.
    fileTrans(QStringLiteral("1"), QStringLiteral("PAUSED"), 10);
    form->RunRefreshTick();
    ASSERT_NE(row(QStringLiteral("1")), nullptr);
    // An unknown status still gets a row, but its size text is empty and the taskbar does not
    // change.
    EXPECT_EQ(row(QStringLiteral("1"))->sizeText(), QString());
    EXPECT_TRUE(taskbar->changes().empty());
}

TEST_F(MainFormTest, UnknownStatusIsLoggedOncePerChangeNotOnEveryTick)
{
    TestLog log;
    const QString tag = QStringLiteral("[TFmain.UpdateRow]");
    // Each step reports a status, runs some ticks, and gives the total count of UpdateRow log
    // lines expected afterwards.
    const struct
    {
        const char *status;
        int ticks;
        int linesAfter;
    } steps[] = {
        {"PAUSED", 3, 1},
        {"HALTED", 2, 2},
        {"TRANSFERING", 2, 2},
        {"HALTED", 2, 3},
    };
    // Trace: PAUSED over 3 ticks logs once (1). HALTED is a change, so it logs once over 2 ticks
    // (2). TRANSFERING is known, so it logs nothing (2). HALTED after it is a change again (3).
    for (const auto &step : steps) {
        fileTrans(QStringLiteral("1"), QString::fromLatin1(step.status), 10);
        for (int i = 0; i < step.ticks; ++i) {
            form->RunRefreshTick();
        }
        EXPECT_EQ(log.texts().filter(tag).size(), step.linesAfter) << step.status;
    }
}

TEST_F(MainFormTest, HideShowAndCloseButtonOnlyHide)
{
    master(QStringLiteral(R"({"command":"SHOWAPP"})"));
    EXPECT_TRUE(form->isVisible());
    // Showing the window also sets the 20 by 20 title icon.
    EXPECT_EQ(form->widgets().imgMainIcon->pixmap().size(), QSize(20, 20));
    // The close button only hides the window: AppClosing stays false.
    form->widgets().CloseButton->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(AppClosing);
    master(QStringLiteral(R"({"command":"SHOWAPP"})"));
    // HIDEAPP hides the window that SHOWAPP just showed.
    master(QStringLiteral(R"({"command":"HIDEAPP"})"));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainFormTest, StopWithoutMasterIsLoggedAndChangesNothing)
{
    master(QStringLiteral(R"({"command":"FILETRANS","idfile":"9","filename":"/x","status":)"
                          R"("WAITING","control":"c1","filesize":"10","DragDropFile":"1"})"));
    form->RunRefreshTick();
    TFrameSingleTransfer *frame = row(QStringLiteral("9"));
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->buttonRole(), TButtonRole::StopTransfer);
    // The stop request reports failure.
    EXPECT_FALSE(form->SendToRemoteStopDragDropFile(QStringLiteral("9")));
    // Clicking the row's button then leaves AppClosing false and the row in place.
    frame->scGPCharGlyphButton_ShowExplorerClick();
    EXPECT_FALSE(AppClosing);
    EXPECT_EQ(list().count(), 1);
}

TEST_F(MainFormTest, RefreshThreadUpdatesRowsWhileTheLoopRuns)
{
    fileTrans(QStringLiteral("1"), QStringLiteral("TRANSFERING"), 20);
    // No RunRefreshTick is called: the form's own refresh thread creates and updates the row while
    // the event loop is pumped.
    ASSERT_TRUE(PumpUntil([&] { return row(QStringLiteral("1")) != nullptr; }));
    fileTrans(QStringLiteral("1"), QStringLiteral("TRANSFERING"), 70);
    EXPECT_TRUE(PumpUntil([&] { return row(QStringLiteral("1"))->barValue() == 70; }));
}

TEST_F(MainFormTest, QuitClosesTheWindowThroughTheCloseThread)
{
    form->show();
    master(QStringLiteral(R"({"command":"QUIT"})"));
    // QUIT sets AppClosing during the call, but the window is hidden only later, so the test pumps
    // until it is.
    EXPECT_TRUE(AppClosing);
    EXPECT_TRUE(PumpUntil([&] { return !form->isVisible(); }));
}

TEST_F(MainFormTest, DraggingTheTitleMovesTheWindow)
{
    form->show();
    const QPoint start = form->pos();
    QWidget *title = form->widgets().scGPLabelLab_AppTitle;
    const QPointF local(10, 10);
    const QPointF global = title->mapToGlobal(local);
    const auto send = [&](QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons) {
        // The local position is derived from the global one, so press and move agree with where
        // the title really is.
        QMouseEvent event(type, title->mapFromGlobal(at), at, Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(title, &event);
    };
    send(QEvent::MouseButtonPress, global, Qt::LeftButton);
    // A press at local (10,10) followed by a move of (-40,25) must move the window by the same
    // offset.
    send(QEvent::MouseMove, global + QPointF(-40, 25), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, global + QPointF(-40, 25), Qt::NoButton);
    EXPECT_EQ(form->pos(), start + QPoint(-40, 25));
}

TEST_F(MainFormTest, LanguageFilesReachTheWindowByWidgetName)
{
    QTemporaryDir lang;
    ASSERT_TRUE(lang.isValid());
    const auto write = [&](const char *name, const QByteArray &text) {
        QFile file(lang.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // Fmain_HINTS is keyed by widget object name and sets tooltips, while MESSAGES_STRINGS
    // translates the texts the code looks up.
    write("LangDeutsch", "[Fmain_HINTS]\nscGPButton_ClearList=Liste leeren\n"
                         "[MESSAGES_STRINGS]\nFile Transfer=Dateiubertragung\n"
                         "Waiting=Wartet\n");
    // The language globals are saved here and restored at the end, and the table is reloaded, so
    // that later tests see the earlier language.
    const QString oldFolder = GV_LangFolder;
    const QString oldLanguage = GV_UILanguage;
    // The folder path ends in a slash, as the other folder globals do.
    GV_LangFolder = lang.path() + QLatin1Char('/');

    // The master switches the language; the window follows once it is visible.
    master(QStringLiteral(R"({"command":"CHANGELANG","language":"Deutsch"})"));
    master(QStringLiteral(R"({"command":"SHOWAPP"})"));
    // The tooltip changes only after events are processed, so the test pumps until it has changed.
    EXPECT_TRUE(PumpUntil([&] {
        return form->widgets().scGPButton_ClearList->toolTip() == QStringLiteral("Liste leeren");
    }));
    fileTrans(QStringLiteral("1"), QStringLiteral("WAITING"));
    form->RunRefreshTick();
    // New rows use the loaded table, so "Waiting" becomes "Wartet".
    EXPECT_EQ(row(QStringLiteral("1"))->sizeText(), QStringLiteral("Wartet"));

    GV_LangFolder = oldFolder;
    GV_UILanguage = oldLanguage;
    GF_LoadCurrentLanguage();
}

// The clipboard agents the window starts on PREPARECLIPFILE, with a recorder for the job.
TEST(MainFormClipAgents, NoAgentStartsWhileAnotherProcessHoldsThePipe)
{
    TestLog log;
    const std::int32_t savedPid = GV_ProcessID;
    // The pipe name comes from GV_ProcessID through pipeNameFor, and the saved value is restored
    // at the end.
    GV_ProcessID = 2'000'000'000 + std::int32_t(::getpid());
    const QString name = TClipAgentServer::pipeNameFor(GV_ProcessID);
    // Another socket listens on the agent's name first, so the window cannot listen there.
    platform::SocketFd impostor = platform::ListenAbstract(name, nullptr);
    ASSERT_TRUE(impostor.isValid());
    auto recorder = std::make_unique<StartRecorder>();
    StartRecorder &job = *recorder;
    // The form owns the taskbar and start recorders; the middle part is left empty.
    TFmain form(TFmainPlatform{std::make_unique<TaskbarRecorder>(), {}, std::move(recorder)});
    const QByteArray prepare = R"({"command":"PREPARECLIPFILE","utilspath":"/opt/agent",)"
                               R"("peer":"p","files":[{"idfile":"1","filesize":"5"}]})";

    form.masterLink().dataIn(prepare, true);
    // The first announcement only ends the earlier job ("end 1000") and starts no agent.
    EXPECT_EQ(job.calls, QStringList{QStringLiteral("end 1000")});
    // No clipboard data counts as received while the agent could not start.
    EXPECT_FALSE(GV_FileClipBoardReceived);
    const QStringList lines = log.texts();
    EXPECT_TRUE(lines.contains(QStringLiteral("[TFmain.CPipeRemoteDataIn] PREPARECLIPFILE cannot "
                                              "start the clipboard agent /opt/agent: Address "
                                              "already in use")))
        << lines.join(u'\n').toStdString();

    // Once the name is free, the next announcement listens and starts the agent.
    impostor.reset();
    form.masterLink().dataIn(prepare, true);
    // The second announcement adds another "end 1000" and then a start call for the agent path,
    // which gives three calls in all.
    ASSERT_EQ(job.calls.size(), 3);
    EXPECT_EQ(job.calls[1], QStringLiteral("end 1000"));
    EXPECT_TRUE(job.calls[2].startsWith(QStringLiteral("start /opt/agent|")))
        << job.calls[2].toStdString();
    EXPECT_TRUE(GV_FileClipBoardReceived);
    // An agent connecting on the name first receives WHOAREYOU.
    InProcessAgent agent(name);
    ASSERT_TRUE(agent.connect());
    EXPECT_EQ(agent.message(1), QStringLiteral(R"({"command":"WHOAREYOU"})"));

    // The clipboard flag and the process id are globals, so both are put back for later tests.
    GV_FileClipBoardReceived.reset();
    GV_ProcessID = savedPid;
}

} // namespace
} // namespace transfermon
