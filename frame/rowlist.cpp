/*
 * Shows a list of fixed-height rows through a small pool of reusable slot widgets: TRowList owns
 * the rows, and placeSlots binds just enough slots to the rows in view and positions them from the
 * scroll bar's value. Rows appended last are shown first, at the top. A row reports its own
 * changes through changed, which repaints the slot bound to it, if any.
 */
#include "frame/rowlist.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <iterator>

namespace frame {

void TListRow::changed()
{
    if (m_list != nullptr) {
        m_list->rowChanged(this);
    }
}

TRowSlot::TRowSlot(QWidget *viewport)
    : QWidget(viewport)
{
    // The slot paints its whole rect, a row or the Base colour, so Qt need not clear it first; it
    // stays hidden until placeSlots shows it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

void TRowSlot::bind(TListRow *row)
{
    m_row = row;
    // Called also for the same row, which is how rowChanged makes a slot refresh.
    rowBound();
    update();
}

void TRowSlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_row != nullptr) {
        m_row->paint(painter, rect());
    } else {
        painter.fillRect(rect(), palette().color(QPalette::Base));
    }
}

TRowList::TRowList(int rowHeight, SlotFactory makeSlot, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_rowHeight(rowHeight)
    , m_makeSlot(std::move(makeSlot))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setTracking(true);
    // A third of a row per arrow step, at least 1 pixel.
    verticalScrollBar()->setSingleStep(std::max(1, rowHeight / 3));
    QPalette white = viewport()->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(white);
    viewport()->setAutoFillBackground(true);
}

TRowList::~TRowList()
{
    // The slots outlive the rows by a moment (they go with the viewport): they show none.
    for (TRowSlot *slot : m_slots) {
        slot->bind(nullptr);
    }
}

TListRow *TRowList::rowAt(int index) const
{
    return index >= 0 && index < count() ? m_rows[std::size_t(index)].get() : nullptr;
}

TListRow *TRowList::prepend(std::unique_ptr<TListRow> row)
{
    // Stored at the back of m_rows but shown at the top: placeSlots reads m_rows from its end.
    row->m_list = this;
    TListRow *added = row.get();
    m_rows.push_back(std::move(row));
    layOut();
    return added;
}

void TRowList::removeAt(int index)
{
    if (index < 0 || index >= count()) {
        return;
    }
    const std::unique_ptr<TListRow> gone = std::move(m_rows[std::size_t(index)]);
    m_rows.erase(m_rows.begin() + index);
    // No slot shows the row any more when it is destroyed, at the end of this call.
    layOut();
}

int TRowList::removeIf(const std::function<bool(const TListRow &row)> &gone)
{
    // Taken out first and destroyed at the end of this call, once no slot shows them.
    std::vector<std::unique_ptr<TListRow>> removed;
    // stable_partition keeps the order of the surviving rows.
    const auto kept =
        std::stable_partition(m_rows.begin(), m_rows.end(),
                              [&](const std::unique_ptr<TListRow> &row) { return !gone(*row); });
    std::move(kept, m_rows.end(), std::back_inserter(removed));
    m_rows.erase(kept, m_rows.end());
    if (!removed.empty())
        layOut();
    return int(removed.size());
}

void TRowList::scrollToTop()
{
    verticalScrollBar()->setValue(0);
}

TRowSlot *TRowList::slotOf(const TListRow *row) const
{
    const auto found = std::find_if(m_slots.begin(), m_slots.end(),
                                    [row](const TRowSlot *slot) { return slot->row() == row; });
    return row != nullptr && found != m_slots.end() ? *found : nullptr;
}

void TRowList::rowChanged(const TListRow *row)
{
    if (TRowSlot *slot = slotOf(row)) {
        slot->bind(slot->row());
    }
}

void TRowList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layOut();
}

void TRowList::scrollContentsBy(int, int)
{
    // The slots move, not the viewport's pixels.
    placeSlots();
}

void TRowList::layOut()
{
    const int viewHeight = viewport()->height();
    const qint64 content = qint64(count()) * m_rowHeight;
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewHeight);
    // A changed value moves the slots through scrollContentsBy as well.
    bar->setRange(0, int(std::clamp<qint64>(content - viewHeight, 0, INT_MAX)));
    placeSlots();
}

void TRowList::placeSlots()
{
    const int width = viewport()->width();
    const int top = verticalScrollBar()->value();
    const int first = top / m_rowHeight; // the row at the top of the view, counted from the top
    // Example: top 45 with rows of 30 gives first 1 and offset 15, so slot k sits at y = 30k - 15.
    const int offset = top - first * m_rowHeight;
    // Enough slots to cover partial rows at both edges: a 100 px view of 30 px rows needs 5. The
    // pool only grows; slots past needed are unbound and hidden.
    const std::size_t needed = std::size_t(viewport()->height() / m_rowHeight + 2);
    while (m_slots.size() < needed) {
        m_slots.push_back(m_makeSlot(viewport()));
    }
    for (std::size_t k = 0; k < m_slots.size(); ++k) {
        TRowSlot *slot = m_slots[k];
        const qint64 fromTop = qint64(first) + qint64(k);
        // Slot k shows row count() - 1 - (first + k), the newest row when first is 0.
        TListRow *row = k < needed && fromTop < count()
                            ? m_rows[std::size_t(count() - 1 - fromTop)].get()
                            : nullptr;
        if (row == nullptr) {
            if (slot->row() != nullptr) {
                slot->bind(nullptr);
            }
            slot->hide();
            continue;
        }
        slot->setGeometry(0, int(k) * m_rowHeight - offset, width, m_rowHeight);
        if (slot->row() != row) {
            slot->bind(row);
        }
        slot->show();
    }
}

} // namespace frame
