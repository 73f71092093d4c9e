#include "support/qtprinters.h"
#include "transfermon/frametransfer.h"
#include "transfermon/imainform.h"
#include "transfermon/transferbox.h"

#include <gtest/gtest.h>

namespace transfermon {
namespace {

class NoMainForm : public IMainForm
{
public:
    void b_ClipboardStopClick() override {}
    void StopDragAndDropFile(const QString &) override {}
};

class TransferBoxTest : public ::testing::Test
{
protected:
    TFileInQueue item(const QString &id, const QString &status, const QString &control,
                      int progress = 0)
    {
        TFileInQueue i(id, QStringLiteral("/nowhere/") + id, QString(), progress, control, status,
                       QStringLiteral("RECEIVE"), 1000, false, false);
        i.setStartedNow(status == QStringLiteral("WAITING"));
        queue.report(i);
        return *queue.find(id);
    }
    void show(const TFileInQueue &i, const char *code, const char *text = "")
    {
        box.ShowTransfer(i, QString::fromUtf8(code), QString::fromUtf8(text));
    }
    QStringList idsTopDown() const
    {
        QStringList ids;
        for (int i = box.count() - 1; i >= 0; --i) {
            ids << box.frameAt(i)->fileId();
        }
        return ids;
    }

    std::mutex lock;
    TFileQueue queue{lock};
    NoMainForm form;
    TScrollBoxTransfers box{&form, queue};
};

TEST_F(TransferBoxTest, NewRowsGoOnTopNamedByIdAndStriped)
{
    show(item(QStringLiteral("7"), QStringLiteral("WAITING"), QStringLiteral("c1")), "4",
         "Waiting");
    show(item(QStringLiteral("8"), QStringLiteral("WAITING"), QStringLiteral("c1")), "4");
    show(item(QStringLiteral("9"), QStringLiteral("WAITING"), QStringLiteral("c1")), "4");
    EXPECT_EQ(idsTopDown(),
              (QStringList{QStringLiteral("9"), QStringLiteral("8"), QStringLiteral("7")}));
    EXPECT_EQ(box.frameAt(0)->objectName(), QStringLiteral("FR_FileItem_7"));
    EXPECT_EQ(box.frameAt(0)->rowColour(), QColor(255, 255, 255, 255));
    EXPECT_EQ(box.frameAt(1)->rowColour().alpha(), 25);
    EXPECT_EQ(box.frameAt(2)->rowColour(), QColor(255, 255, 255, 255));
    EXPECT_EQ(box.frameAt(0)->sizeText(), QStringLiteral("Waiting"));
    EXPECT_EQ(box.FindFileToSendInScrollBoxByID(QStringLiteral("8")), box.frameAt(1));
    EXPECT_EQ(box.FindFileToSendInScrollBoxByID(QStringLiteral("nope")), nullptr);
}

TEST_F(TransferBoxTest, LaterReportsRefreshTheSameRow)
{
    show(item(QStringLiteral("7"), QStringLiteral("WAITING"), QStringLiteral("c1")), "4");
    show(item(QStringLiteral("7"), QStringLiteral("TRANSFERING"), QStringLiteral("c1"), 50), "0");
    ASSERT_EQ(box.count(), 1);
    EXPECT_EQ(box.frameAt(0)->Caption(), QStringLiteral("0"));
    EXPECT_EQ(box.frameAt(0)->barValue(), 50);
    EXPECT_EQ(box.frameAt(0)->sizeText(), QStringLiteral("1 KB / 1 KB (50%)"));
}

TEST_F(TransferBoxTest, RestartedFinishedRowFirstOnlyReopensThenWaits)
{
    show(item(QStringLiteral("7"), QStringLiteral("COMPLETED"), QStringLiteral("c1"), 100), "5",
         "Completed");
    ASSERT_TRUE(box.frameAt(0)->TransferComplete());
    const TFileInQueue again =
        item(QStringLiteral("7"), QStringLiteral("WAITING"), QStringLiteral("c1"));
    show(again, "4", "Waiting");
    EXPECT_FALSE(box.frameAt(0)->TransferComplete());
    EXPECT_EQ(box.frameAt(0)->sizeText(), QStringLiteral("Completed"));
    show(again, "4", "Waiting");
    EXPECT_EQ(box.frameAt(0)->sizeText(), QStringLiteral("Waiting"));
}

TEST_F(TransferBoxTest, ClearListKeepsOnlyOpenTransfersOfAControl)
{
    show(item(QStringLiteral("1"), QStringLiteral("COMPLETED"), QStringLiteral("c1")), "5");
    show(item(QStringLiteral("2"), QStringLiteral("TRANSFERING"), QStringLiteral("c1")), "0");
    show(item(QStringLiteral("3"), QStringLiteral("TRANSFERING"), QString()), "0");
    box.ClearEndedTransfer();
    EXPECT_EQ(idsTopDown(), QStringList{QStringLiteral("2")});
    EXPECT_TRUE(queue.find(QStringLiteral("1"))->ToDelete());
    EXPECT_FALSE(queue.find(QStringLiteral("2"))->ToDelete());
    EXPECT_TRUE(queue.find(QStringLiteral("3"))->ToDelete());
}

TEST_F(TransferBoxTest, EndedControlRemovesItsRowsAndThoseOfNone)
{
    show(item(QStringLiteral("1"), QStringLiteral("TRANSFERING"), QStringLiteral("c1")), "0");
    show(item(QStringLiteral("2"), QStringLiteral("TRANSFERING"), QStringLiteral("c2")), "0");
    show(item(QStringLiteral("3"), QStringLiteral("COMPLETED"), QString()), "5");
    box.RemoveControlFrames(QStringLiteral("c1"));
    EXPECT_EQ(idsTopDown(), QStringList{QStringLiteral("2")});
    box.RemoveControlFrames(QStringLiteral("c2"));
    EXPECT_EQ(box.count(), 0);
}

TEST_F(TransferBoxTest, RemovedRowCanBeCreatedAgainForANewTransfer)
{
    show(item(QStringLiteral("1"), QStringLiteral("COMPLETED"), QString()), "5");
    box.RemoveFrame(0);
    EXPECT_EQ(box.FindFileToSendInScrollBoxByID(QStringLiteral("1")), nullptr);
    box.RemoveFrame(5); // out of range: nothing
    queue.clear();
    show(item(QStringLiteral("1"), QStringLiteral("WAITING"), QString()), "4");
    EXPECT_EQ(box.count(), 1);
}

} // namespace
} // namespace transfermon
