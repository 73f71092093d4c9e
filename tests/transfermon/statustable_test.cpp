#include "support/qtprinters.h"
#include "transfermon/statustable.h"
#include "transfermon/transferqueue.h"

#include <gtest/gtest.h>

namespace transfermon {
namespace {

struct StatusCase
{
    const char *status;
    const char *code; // nullptr: outside the table
    const char *text;
    TTaskbarAction taskbar;
    bool finished;
};

class StatusTableTest : public ::testing::TestWithParam<StatusCase>
{};

TEST_P(StatusTableTest, MapsWordToCodeTextTaskbarAndEnd)
{
    const StatusCase &c = GetParam();
    const TStatusRow *row = FindStatusRow(QString::fromUtf8(c.status));
    if (!c.code) {
        EXPECT_EQ(row, nullptr);
    } else {
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(QString::fromUtf16(row->code), QString::fromUtf8(c.code));
        EXPECT_STREQ(row->text, c.text);
        EXPECT_EQ(row->taskbar, c.taskbar);
    }
    EXPECT_EQ(IsFinishedStatus(QString::fromUtf8(c.status)), c.finished);
}

INSTANTIATE_TEST_SUITE_P(
    Words, StatusTableTest,
    ::testing::Values(
        StatusCase{"TRANSFERING", "0", "Transfering file", TTaskbarAction::Normal, false},
        StatusCase{"VERIFING", "0", "Vefirifing file", TTaskbarAction::Normal, false},
        StatusCase{"FILEINUSE", "1", "Error: file in use", TTaskbarAction::NoProgress, true},
        StatusCase{"FILEERROR", "2", "Error", TTaskbarAction::NoProgress, true},
        StatusCase{"CANCELLED", "3", "Cancelled", TTaskbarAction::NoProgress, true},
        StatusCase{"WAITING", "4", "Waiting", TTaskbarAction::Unchanged, false},
        StatusCase{"COMPLETED", "5", "Completed", TTaskbarAction::NoProgress, true},
        StatusCase{"completed", nullptr, "", TTaskbarAction::Unchanged, false},
        StatusCase{"PAUSED", nullptr, "", TTaskbarAction::Unchanged, false},
        StatusCase{"", nullptr, "", TTaskbarAction::Unchanged, false}));

TEST(BarLook, CodesGiveValueColourAndVisibility)
{
    const struct
    {
        const char *code;
        int value;
        TBarColour colour;
        bool visible;
        bool complete;
    } cases[] = {
        {"1", 100, TBarColour::Red, true, true},  {"2", 100, TBarColour::Red, true, true},
        {"3", 100, TBarColour::Red, true, true},  {"4", 0, TBarColour::Green, true, false},
        {"5", 0, TBarColour::Green, false, true},
    };
    for (const auto &c : cases) {
        const TBarLook *look = FindBarLook(QString::fromUtf8(c.code));
        ASSERT_NE(look, nullptr) << c.code;
        EXPECT_EQ(look->value, c.value) << c.code;
        EXPECT_EQ(look->colour, c.colour) << c.code;
        EXPECT_EQ(look->visible, c.visible) << c.code;
        EXPECT_EQ(IsCompleteCode(QString::fromUtf8(c.code)), c.complete) << c.code;
    }
    // Running follows the progress; unknown codes leave the bar alone but end the transfer.
    EXPECT_EQ(FindBarLook(QStringLiteral("0")), nullptr);
    EXPECT_FALSE(IsCompleteCode(QStringLiteral("0")));
    EXPECT_EQ(FindBarLook(QString()), nullptr);
    EXPECT_TRUE(IsCompleteCode(QString()));
}

TEST(ButtonRole, FolderForExistingFinishedFileStopForRunningDragDrop)
{
    const struct
    {
        bool complete, exists, dragDrop;
        TButtonRole role;
    } cases[] = {
        {true, true, false, TButtonRole::ShowInExplorer},
        {true, true, true, TButtonRole::ShowInExplorer},
        {true, false, true, TButtonRole::Hidden},
        {true, false, false, TButtonRole::Hidden},
        {false, true, true, TButtonRole::StopTransfer},
        {false, false, true, TButtonRole::StopTransfer},
        {false, true, false, TButtonRole::Hidden},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ButtonRoleFor(c.complete, c.exists, c.dragDrop), c.role)
            << c.complete << c.exists << c.dragDrop;
    }
}

TEST(Colours, RowsAlternateAndBarsKeepTheirAlpha)
{
    EXPECT_EQ(RowColour(0), QColor(255, 255, 255, 255));
    EXPECT_EQ(RowColour(1).alpha(), 25);
    EXPECT_EQ(RowColour(2), QColor(255, 255, 255, 255));
    EXPECT_EQ(RowColour(3).alpha(), 25);
    EXPECT_EQ(BarColour(TBarColour::Green), QColor(0, 210, 53, 150));
    EXPECT_EQ(BarColour(TBarColour::Red), QColor(255, 15, 15, 150));
    EXPECT_EQ(BarDesignColour(), QColor(30, 96, 251, 150));
}

} // namespace
} // namespace transfermon
