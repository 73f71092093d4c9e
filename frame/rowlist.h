#pragma once
// A scrolling list of many rows of one height, newest on top, for a window that lists what the
// master reports. The rows are plain objects that the list owns; only the rows in view are
// shown, each by one of a few slot widgets that the list moves and binds to another row as the
// list scrolls or changes. So a row costs no widget, and adding, changing or removing one
// costs about the same however long the list is. Main thread.
//
// A program derives its row from TListRow (its state, and how it paints) and its slot from
// TRowSlot (the widgets a row offers the pointer, such as a button), and gives the list a
// factory for its slots.

#include <QAbstractScrollArea>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace frame {

class TRowList;

class TListRow
{
public:
    TListRow() = default;
    virtual ~TListRow() = default;
    TListRow(const TListRow &) = delete;
    TListRow &operator=(const TListRow &) = delete;

    // Paints the whole row into rect.
    virtual void paint(QPainter &painter, const QRect &rect) const = 0;

protected:
    // What the row shows has changed: its slot, when it is in view, shows it again.
    void changed();

private:
    friend class TRowList;
    TRowList *m_list = nullptr; // set while the row is in a list
};

// Shows one row in view at a time; the list moves it and binds it to rows.
class TRowSlot : public QWidget
{
    Q_OBJECT
public:
    explicit TRowSlot(QWidget *viewport);

    // The row shown, or null.
    TListRow *row() const { return m_row; }
    // Shows row (null: none), also again when the row has changed.
    void bind(TListRow *row);

protected:
    // After each bind: the slot's own widgets follow the row.
    virtual void rowBound() {}
    void paintEvent(QPaintEvent *event) override;

private:
    TListRow *m_row = nullptr;
};

class TRowList : public QAbstractScrollArea
{
    Q_OBJECT
public:
    using SlotFactory = std::function<TRowSlot *(QWidget *viewport)>;

    TRowList(int rowHeight, SlotFactory makeSlot, QWidget *parent = nullptr);
    ~TRowList() override;

    int count() const { return int(m_rows.size()); }
    int rowHeight() const { return m_rowHeight; }
    // By age: index 0 is the oldest row, shown at the bottom; null when out of range.
    TListRow *rowAt(int index) const;
    // The row goes on top of the list; returns it.
    TListRow *prepend(std::unique_ptr<TListRow> row);
    // Destroys the row at index; nothing when out of range.
    void removeAt(int index);
    // Destroys every row for which gone holds, in one sweep of the list however many go;
    // returns how many went.
    int removeIf(const std::function<bool(const TListRow &row)> &gone);
    void scrollToTop();

    // The slot that shows row, or null when the row is not in view.
    TRowSlot *slotOf(const TListRow *row) const;
    // The slots, top to bottom (those below the last row show none and are hidden).
    const std::vector<TRowSlot *> &rowSlots() const { return m_slots; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class TListRow;
    void rowChanged(const TListRow *row);
    // The scroll range for the rows, then the slots over the rows in view.
    void layOut();
    void placeSlots();

    int m_rowHeight;
    SlotFactory m_makeSlot;
    std::vector<std::unique_ptr<TListRow>> m_rows; // by age
    std::vector<TRowSlot *> m_slots;               // children of the viewport, top to bottom
};

} // namespace frame
