/*
 * Drives single-transfer frames against a recording main form and a temporary directory that holds
 * one real file. The tests check what each status report does to the size line, the progress bar,
 * the completion flag and the one action button. Each frame is built by make, which follows
 * construction with a status update and a button refresh, so a frame starts as after one report.
 * Tests that change the status later repeat that pair themselves where the button matters. A click
 * on the button goes to the form for a stop, and to the shell recorder for opening a folder.
 */
#include "foundation/strutils.h"
#include "support/qtprinters.h"
#include "support/shellopenrecorder.h"
#include "transfermon/frametransfer.h"
#include "transfermon/imainform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

namespace transfermon {
namespace {

// Stands in for the main window and records the stop calls that frames make to it.
class RecordingMainForm : public IMainForm
{
public:
    void b_ClipboardStopClick() override { ++clipboardStops; }
    void StopDragAndDropFile(const QString &idFile) override { stopped.append(idFile); }

    int clipboardStops = 0;
    QStringList stopped;
};

class FrameTest : public ::testing::Test
{
protected:
    // The file exists so that finished frames pointing at it get the folder button. Files named in
    // single tests are left absent on purpose.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        existing = dir.filePath(QStringLiteral("report.pdf"));
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    std::unique_ptr<TFrameSingleTransfer> make(const QString &code, const QString &text,
                                               const QString &path, int progress, std::int64_t size,
                                               bool dragDrop = false)
    {
        // Every frame gets the id "7", which is what a stop request reports back to the form.
        auto frame = std::make_unique<TFrameSingleTransfer>(&form, QStringLiteral("7"), code, text,
                                                            path, QStringLiteral("c1"), progress,
                                                            size, false, dragDrop);
        frame->SetFileStatus(code, text, progress);
        frame->ChangeButtonFunctionsStatus();
        return frame;
    }

    QTemporaryDir dir;
    QString existing;
    RecordingMainForm form;
};

TEST_F(FrameTest, RunningShowsSizeLineAndGreenBar)
{
    const auto frame = make(QStringLiteral("0"), QString(), existing, 40, 1000000);
    // 40% of 1000000 bytes is 400000, rounded up to 391 KB. The whole is 976.6 KB, read as 977 KB.
    EXPECT_EQ(frame->sizeText(), QStringLiteral("391 KB / 977 KB (40%)"));
    EXPECT_EQ(frame->barValue(), 40);
    EXPECT_EQ(frame->barColour(), QColor(0, 210, 53, 150));
    EXPECT_TRUE(frame->barVisible());
    EXPECT_FALSE(frame->TransferComplete());
    EXPECT_EQ(frame->buttonRole(), TButtonRole::Hidden);
    EXPECT_EQ(frame->glyphIndex(), 0);
}

TEST_F(FrameTest, LongNameShowsItsEndsAsRunsOfTheirOwn)
{
    // The override in the head ends before "..": the tail keeps its order on screen.
    const QString path = QStringLiteral("/data/\u202Efdp.exe-and-some-more/folder/report.pdf");
    const auto frame = make(QStringLiteral("0"), QString(), path, 40, 1000000);
    EXPECT_EQ(frame->fileNameText(), SF_Isolated(QStringLiteral("/data/\u202Ef")) + ".." +
                                         SF_Isolated(QStringLiteral("e-more/folder/report.pdf")));
}

TEST_F(FrameTest, FinishedCodesShowTextBarAndFolderButton)
{
    const struct
    {
        const char *code;
        int value;
        QColor colour;
        bool barVisible;
    } cases[] = {
        {"1", 100, QColor(255, 15, 15, 150), true},
        {"2", 100, QColor(255, 15, 15, 150), true},
        {"3", 100, QColor(255, 15, 15, 150), true},
        {"5", 0, QColor(0, 210, 53, 150), false},
    };
    // Codes 1 to 3 fill the bar red whatever progress was reported, while 5 hides the bar and
    // zeroes it. All four count as complete and show the status text instead of sizes.
    for (const auto &c : cases) {
        const auto frame =
            make(QString::fromUtf8(c.code), QStringLiteral("state"), existing, 30, 5000);
        EXPECT_EQ(frame->sizeText(), QStringLiteral("state")) << c.code;
        EXPECT_EQ(frame->barValue(), c.value) << c.code;
        EXPECT_EQ(frame->barColour(), c.colour) << c.code;
        EXPECT_EQ(frame->barVisible(), c.barVisible) << c.code;
        EXPECT_TRUE(frame->TransferComplete()) << c.code;
        EXPECT_EQ(frame->buttonRole(), TButtonRole::ShowInExplorer) << c.code;
        EXPECT_EQ(frame->buttonGlyph(), frame::TGlyph::OpenFolder) << c.code;
        EXPECT_EQ(frame->glyphIndex(), 124) << c.code;
        EXPECT_EQ(frame->buttonHint(), QStringLiteral("Show in Explorer")) << c.code;
    }
}

TEST_F(FrameTest, CompletedFileThatDoesNotExistHasNoButton)
{
    // The path's file was never created, so the completed frame has nothing to show.
    const auto frame = make(QStringLiteral("5"), QStringLiteral("Completed"),
                            dir.filePath(QStringLiteral("gone.bin")), 100, 10);
    EXPECT_EQ(frame->buttonRole(), TButtonRole::Hidden);
    EXPECT_EQ(frame->glyphIndex(), 0);
    EXPECT_EQ(frame->buttonHint(), QString());
}

TEST_F(FrameTest, FolderButtonFollowsTheFileOnEveryUpdate)
{
    // The file appears only after its COMPLETED report, and later goes away again; the status
    // stays the same throughout.
    const QString late = dir.filePath(QStringLiteral("late.bin"));
    const auto frame = make(QStringLiteral("5"), QStringLiteral("Completed"), late, 100, 10);
    ASSERT_EQ(frame->buttonRole(), TButtonRole::Hidden);
    // Code and status stay the same in each update, so only the file's presence can change the
    // button.
    const auto update = [&] {
        frame->SetFileStatus(QStringLiteral("5"), QStringLiteral("Completed"), 100);
        frame->ChangeButtonFunctionsStatus();
    };
    QFile file(late);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    update();
    EXPECT_EQ(frame->buttonRole(), TButtonRole::ShowInExplorer);
    ASSERT_TRUE(QFile::remove(late));
    update();
    EXPECT_EQ(frame->buttonRole(), TButtonRole::Hidden);
}

TEST_F(FrameTest, WaitingDragDropOffersStopThatAsksTheWindow)
{
    const auto frame = make(QStringLiteral("4"), QStringLiteral("Waiting"), existing, 0, 10, true);
    EXPECT_EQ(frame->barValue(), 0);
    EXPECT_EQ(frame->barColour(), QColor(0, 210, 53, 150));
    EXPECT_FALSE(frame->TransferComplete());
    ASSERT_EQ(frame->buttonRole(), TButtonRole::StopTransfer);
    EXPECT_EQ(frame->buttonGlyph(), frame::TGlyph::Stop);
    EXPECT_EQ(frame->glyphIndex(), 87);
    EXPECT_EQ(frame->buttonHint(), QStringLiteral("Stop transfer file"));
    // The same click handler serves both roles. With the stop role it passes the frame's id to the
    // form instead of opening anything.
    frame->scGPCharGlyphButton_ShowExplorerClick();
    EXPECT_EQ(form.stopped, QStringList{QStringLiteral("7")});
}

TEST_F(FrameTest, FolderButtonOpensOnlyTheExistingFolderAsFileUrl)
{
    ShellOpenRecorder shell;
    const auto frame = make(QStringLiteral("5"), QStringLiteral("Completed"), existing, 100, 10);
    // The directory holding the file is opened as a file URL, not the file itself.
    frame->scGPCharGlyphButton_ShowExplorerClick();
    ASSERT_EQ(shell.opened().size(), 1);
    EXPECT_EQ(shell.opened().first(), QUrl::fromLocalFile(dir.path()));
    EXPECT_EQ(shell.opened().first().scheme(), QStringLiteral("file"));

    // The file went away after the button was shown: nothing is opened.
    QFile::remove(existing);
    // Existence is checked again at click time.
    frame->scGPCharGlyphButton_ShowExplorerClick();
    EXPECT_EQ(shell.opened().size(), 1);
}

TEST_F(FrameTest, ProgressOutsideTheRangeIsClampedForTheBar)
{
    // A progress of 150 shows a full bar, and -20 shows an empty one.
    const auto frame = make(QStringLiteral("0"), QString(), existing, 150, 1000);
    EXPECT_EQ(frame->barValue(), 100);
    frame->SetFileStatus(QStringLiteral("0"), QString(), -20);
    EXPECT_EQ(frame->barValue(), 0);
}

TEST_F(FrameTest, SizeLineOfHugeSizesDoesNotOverflow)
{
    // The master's size is any 64-bit number; the done part must not wrap past it.
    const struct
    {
        std::int64_t size;
        int progress;
        const char *text;
    } cases[] = {
        {INT64_C(9223372036854775807), 50, "4294967296 GB / 8589934592 GB (50%)"},
        {INT64_C(9223372036854775807), 100, "8589934592 GB / 8589934592 GB (100%)"},
        {INT64_C(4611686018427387904), 300, "8589934592 GB / 4294967296 GB (300%)"},
        {INT64_C(9223372036854775807), -2147483647 - 1, "0KB / 8589934592 GB (-2147483648%)"},
    };
    // INT64_MAX bytes is just under 8589934592 GB and rounds up to it, and at 50% the done part
    // reads 4294967296 GB. At 300% of 2^62, the true done part passes the 64-bit range, and the
    // line shows it held at the top, which again reads 8589934592 GB. A negative progress shows
    // 0KB done but prints the percentage as given.
    for (const auto &c : cases) {
        const auto frame = make(QStringLiteral("0"), QString(), existing, c.progress, c.size);
        EXPECT_EQ(frame->sizeText(), QString::fromUtf8(c.text)) << c.size << " " << c.progress;
    }
}

TEST_F(FrameTest, SizeLineFollowsEveryReportWhenAskedLate)
{
    // Reports one after another; the line is asked for only after some of them.
    const struct
    {
        const char *code;
        const char *text;
        int progress;
        std::int64_t size;
        bool ask;
        const char *line;
    } reports[] = {
        {"0", "", 10, 1000000, false, nullptr},
        {"0", "", 20, 1000000, false, nullptr},
        {"0", "", 30, 1000000, true, "293 KB / 977 KB (30%)"},
        {"0", "", 30, 1000000, true, "293 KB / 977 KB (30%)"},
        {"0", "", 30, 2000000, true, "586 KB / 2 MB (30%)"},
        {"0", "", 30, 2000100, true, "586 KB / 2 MB (30%)"},
        {"0", "", 31, 2000100, false, nullptr},
        {"4", "Waiting", 0, 2000100, true, "Waiting"},
        {"0", "", 0, 2000100, true, "0KB / 2 MB (0%)"},
        {"0", "", 50, 3000000, false, nullptr},
        {"5", "Completed", 100, 3000000, true, "Completed"},
        {"0", "", 60, 3000000, true, "2 MB / 3 MB (60%)"},
    };
    const auto frame = make(QStringLiteral("0"), QString(), existing, 0, 1000000);
    int step = 0;
    // The line is asked for only on some reports, yet it always matches the latest one. 30% of
    // 2000100 is 600030 bytes, read as 586 KB, and both 2000000 and 2000100 read 2 MB. At 60% of
    // 3000000, the done part is 1800000 bytes (1.7 MB), read as 2 MB.
    for (const auto &r : reports) {
        frame->setFileSize(r.size);
        frame->SetFileStatus(QString::fromLatin1(r.code), QString::fromLatin1(r.text), r.progress);
        if (r.ask) {
            EXPECT_EQ(frame->sizeText(), QString::fromUtf8(r.line)) << "report " << step;
        }
        ++step;
    }
}

TEST_F(FrameTest, RestartClearsCompleteThenRunningAgain)
{
    const auto frame =
        make(QStringLiteral("5"), QStringLiteral("Completed"), existing, 100, 10, true);
    EXPECT_EQ(frame->buttonRole(), TButtonRole::ShowInExplorer);
    // Restarting clears completion. The waiting report that follows brings back the stop button
    // and the bar that code 5 had hidden.
    frame->SetRestartTransfer();
    EXPECT_FALSE(frame->TransferComplete());
    frame->SetFileStatus(QStringLiteral("4"), QStringLiteral("Waiting"), 0);
    frame->ChangeButtonFunctionsStatus();
    EXPECT_EQ(frame->buttonRole(), TButtonRole::StopTransfer);
    EXPECT_TRUE(frame->barVisible());
}

TEST_F(FrameTest, UnknownCodeEndsTheTransferAndKeepsTheBar)
{
    const auto frame = make(QStringLiteral("0"), QString(), existing, 60, 1000);
    // An empty code also marks the frame complete, but with empty text and the bar left at the
    // earlier 60 rather than the reported 70.
    frame->SetFileStatus(QString(), QString(), 70);
    EXPECT_TRUE(frame->TransferComplete());
    EXPECT_EQ(frame->sizeText(), QString());
    EXPECT_EQ(frame->barValue(), 60);
}

} // namespace
} // namespace transfermon
