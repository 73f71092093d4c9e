/*
 * Tests TRowList, a scrolled list that keeps its rows as plain objects and shows them through a
 * few TRowSlot widgets in its viewport, moving the slots over other rows as it scrolls. ColourRow
 * paints a colour derived from its id and keeps its id in a shared set only while it exists, so a
 * picture of the viewport tells which row is where and the set tells which rows the list
 * destroyed. CountingSlot counts how often a row is bound to it. Rows are added with prepend, and
 * the newest row shows at the top.
 */
#include "frame/rowlist.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace frame {
namespace {

// The 200-pixel-high list shows 200/60 = 3 whole rows and part of a fourth.
constexpr int kRowHeight = 60;

// Paints itself in a colour of its own, so a picture of the list tells which row is where.
class ColourRow : public TListRow
{
public:
    // The id is added here and removed in the destructor, so alive always holds the ids of the
    // rows not yet destroyed.
    ColourRow(int id, std::set<int> &alive)
        : m_id(id)
        , m_alive(alive)
    {
        m_alive.insert(id);
    }
    ~ColourRow() override { m_alive.erase(m_id); }

    // Only the red part comes from the id, modulo 256, so ids 256 apart share a colour. The tests
    // compare only neighbouring ids.
    static QColor colourOf(int id) { return QColor(id % 256, 100, 200); }
    void paint(QPainter &painter, const QRect &rect) const override
    {
        painter.fillRect(rect, colourOf(m_id));
    }
    // changed() is what the list reacts to when it binds a row in view to its slot again.
    void touch() { changed(); }

private:
    int m_id;
    std::set<int> &m_alive;
};

class CountingSlot : public TRowSlot
{
public:
    using TRowSlot::TRowSlot;
    int binds = 0;

protected:
    void rowBound() override { ++binds; }
};

class RowListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list is shown so that the viewport has a real size for laying out slots and for
        // grab.
        list.resize(200, 200);
        list.show();
    }
    ColourRow *add(int id)
    {
        // prepend takes ownership and returns the row. The cast holds because every row in this
        // fixture is a ColourRow.
        return static_cast<ColourRow *>(list.prepend(std::make_unique<ColourRow>(id, alive)));
    }
    void addRows(int rows)
    {
        for (int id = 0; id < rows; ++id) {
            add(id);
        }
    }
    // After addRows, rowAt(i) is the row with id i: the oldest is index 0, the newest is shown at
    // the top.
    ColourRow *row(int id) const { return static_cast<ColourRow *>(list.rowAt(id)); }
    // The colour painted at a height of the list's view.
    QColor paintedAt(int y)
    {
        // grab paints the viewport with its slot children, so the pixel shows the row of the slot
        // at that height.
        const QImage picture = list.viewport()->grab().toImage();
        return picture.pixelColor(10, y);
    }

    std::set<int> alive;
    // Every slot the list asks for is a CountingSlot created as a child of the viewport.
    TRowList list{kRowHeight, [](QWidget *viewport) { return new CountingSlot(viewport); }};
};

TEST_F(RowListTest, NewestOnTopWithSlotsOnlyForTheRowsInView)
{
    addRows(1000);
    EXPECT_EQ(list.count(), 1000);
    EXPECT_EQ(list.slotOf(row(999))->y(), 0);
    EXPECT_EQ(list.slotOf(row(998))->y(), kRowHeight);
    EXPECT_EQ(list.slotOf(row(0)), nullptr);
    EXPECT_EQ(paintedAt(5), ColourRow::colourOf(999));
    EXPECT_EQ(paintedAt(kRowHeight + 5), ColourRow::colourOf(998));
    // A row costs no widget: the view holds a few slots, however many rows there are.
    EXPECT_LE(list.viewport()->findChildren<QWidget *>().size(), 200 / kRowHeight + 2);
    // The scroll range is the height of all rows minus the view: 1000 * 60 - the viewport's
    // height.
    EXPECT_EQ(list.verticalScrollBar()->maximum(), 1000 * kRowHeight - list.viewport()->height());
}

TEST_F(RowListTest, ScrollingMovesTheSlotsOverOtherRows)
{
    addRows(100);
    // 10 * 60 + 30 = 630 puts row 99 - 10 = 89 at the top, 30 pixels up, so it covers -30 to 30
    // and row 88 covers 30 to 90.
    list.verticalScrollBar()->setValue(10 * kRowHeight + 30);
    EXPECT_EQ(list.slotOf(row(99)), nullptr);
    ASSERT_NE(list.slotOf(row(89)), nullptr);
    EXPECT_EQ(list.slotOf(row(89))->y(), -30);
    EXPECT_EQ(paintedAt(5), ColourRow::colourOf(89));
    EXPECT_EQ(paintedAt(40), ColourRow::colourOf(88));
    list.scrollToTop();
    EXPECT_EQ(paintedAt(5), ColourRow::colourOf(99));
}

// Many rows go in one sweep: the others keep their order, the gone ones are destroyed and no
// slot shows them.
TEST_F(RowListTest, RowsRemovedTogetherKeepTheOthersInOrder)
{
    const struct
    {
        const char *name;
        std::function<bool(int id)> gone;
    } cases[] = {
        {"none", [](int) { return false; }},
        {"the even ones", [](int id) { return id % 2 == 0; }},
        {"the newest in view", [](int id) { return id >= 97; }},
        {"all", [](int) { return true; }},
    };
    for (const auto &c : cases) {
        // The list is emptied first, so every case starts from the same 100 rows.
        while (list.count() > 0)
            list.removeAt(0);
        addRows(100);
        std::vector<int> kept;
        std::vector<const TListRow *> goneRows;
        for (int id = 0; id < 100; ++id) {
            if (c.gone(id))
                goneRows.push_back(row(id));
            else
                kept.push_back(id);
        }
        std::map<const TListRow *, int> ids;
        for (int id = 0; id < 100; ++id)
            ids[row(id)] = id;
        // The predicate gets a row, not an index, so the map built above turns it back into its
        // id.
        const int removed = list.removeIf([&](const TListRow &r) { return c.gone(ids.at(&r)); });
        EXPECT_EQ(removed, 100 - int(kept.size())) << c.name;
        // std::set iterates in ascending order, as kept was filled, so equality means exactly the
        // kept rows still exist.
        EXPECT_EQ(std::vector<int>(alive.begin(), alive.end()), kept) << c.name;
        ASSERT_EQ(list.count(), int(kept.size())) << c.name;
        for (int i = 0; i < list.count(); ++i)
            EXPECT_EQ(ids.at(list.rowAt(i)), kept[std::size_t(i)]) << c.name;
        for (const TRowSlot *slot : list.rowSlots()) {
            for (const TListRow *gone : goneRows)
                EXPECT_NE(slot->row(), gone) << c.name;
        }
        // The max with 0 covers a list shorter than its view, where the scroll range must be zero.
        EXPECT_EQ(list.verticalScrollBar()->maximum(),
                  std::max(0, int(kept.size()) * kRowHeight - list.viewport()->height()))
            << c.name;
        if (!kept.empty()) {
            // The top pixel shows the newest remaining row, even when the rows that were in view
            // were removed.
            EXPECT_EQ(paintedAt(5), ColourRow::colourOf(kept.back())) << c.name;
        }
    }
}

TEST_F(RowListTest, RemovedRowIsDestroyedAndNoSlotShowsItAnyMore)
{
    addRows(10);
    const ColourRow *top = row(9);
    list.removeAt(9);
    EXPECT_EQ(alive.count(9), 0u);
    for (const TRowSlot *slot : list.rowSlots()) {
        EXPECT_NE(slot->row(), top);
    }
    EXPECT_EQ(paintedAt(5), ColourRow::colourOf(8));
    // Both indices are out of range: after the first removal only indices 0 to 8 exist. The count
    // check shows both calls are ignored.
    list.removeAt(-1);
    list.removeAt(9);
    EXPECT_EQ(list.count(), 9);

    while (list.count() > 0) {
        list.removeAt(0);
    }
    EXPECT_TRUE(alive.empty());
    EXPECT_EQ(list.verticalScrollBar()->maximum(), 0);
    // Emptying the list keeps the slots but leaves each one unbound and hidden.
    for (const TRowSlot *slot : list.rowSlots()) {
        EXPECT_EQ(slot->row(), nullptr);
        EXPECT_FALSE(slot->isVisible());
    }
}

TEST_F(RowListTest, AChangedRowIsShownAgainOnlyWhereItIsInView)
{
    addRows(20);
    const auto binds = [&] {
        std::vector<int> counts;
        for (const TRowSlot *slot : list.rowSlots()) {
            counts.push_back(static_cast<const CountingSlot *>(slot)->binds);
        }
        return counts;
    };
    const std::vector<int> before = binds();
    // Row 0 is the oldest, so it lies at the bottom, out of view, and touching it binds no slot.
    row(0)->touch(); // far below the view
    EXPECT_EQ(binds(), before);
    row(18)->touch();
    std::vector<int> expected = before;
    // The expectation places row 18, second from the top, in the second entry of rowSlots(), and
    // only that slot is bound again.
    ++expected[1];
    EXPECT_EQ(binds(), expected);
}

TEST_F(RowListTest, GrowingTheViewShowsMoreRows)
{
    addRows(20);
    list.resize(200, 400);
    // At 400 pixels, 400/60 = 6, and row 20 - 6 = 14 is the seventh row from the top, which must
    // now have a slot. Height 365 lies in the row below it, row 13.
    EXPECT_NE(list.slotOf(row(20 - 400 / kRowHeight)), nullptr);
    EXPECT_EQ(paintedAt(6 * kRowHeight + 5), ColourRow::colourOf(13));
}

} // namespace
} // namespace frame
