/*
 * Lays out, paints and scrolls a row of tabs. _tabs holds each caption with a cached width,
 * _current is the selected index and _first is the leftmost tab in view. Positions are never
 * stored: tabRect, tabAt and paintEvent each start at _first and add widths and gaps, so
 * hit-testing and painting agree. Every change to the tabs, the selection or the size runs
 * ensureVisible before updateArrows, because the arrows depend on the _first that ensureVisible
 * settles. update() then repaints.
 */
#include "talkpane/tabstrip.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace talkpane {

namespace {

const QColor Orange(244, 67, 12);
const QColor Ink(48, 48, 48);
constexpr int TabHeight = 30;
constexpr int TopMargin = 1;
constexpr int LeftOffset = 2; // before the first tab
constexpr int Gap = 2;        // between two tabs
constexpr int Padding = 10;   // either side of a caption
constexpr int ArrowWidth = 16;

QFont BoldFont(QFont font)
{
    font.setBold(true);
    return font;
}

} // namespace

TTabStrip::TTabStrip(QWidget *parent)
    : QWidget(parent)
    , _left(new QToolButton(this))
    , _right(new QToolButton(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    for (QToolButton *arrow : {_left, _right}) {
        arrow->setArrowType(arrow == _left ? Qt::LeftArrow : Qt::RightArrow);
        arrow->setAutoRaise(true);
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setAutoRepeat(true);
        arrow->hide();
    }
    // Each arrow moves _first by one tab. scrollTo clamps the value, so pressing left at the first
    // tab does nothing, and auto-repeat makes a held arrow keep stepping.
    connect(_left, &QToolButton::clicked, this, [this] { scrollTo(_first - 1); });
    connect(_right, &QToolButton::clicked, this, [this] { scrollTo(_first + 1); });
}

QSize TTabStrip::sizeHint() const
{
    // The width leaves room for the left offset and both arrows, so the strip can narrow until
    // only the arrows fit. The height stays fixed through the size policy.
    return {LeftOffset + 2 * ArrowWidth, TopMargin + TabHeight};
}

void TTabStrip::addTab(const QString &caption)
{
    _tabs.append(Tab{caption});
    // The first tab added to an empty strip becomes current and emits currentChanged. Later tabs
    // leave the selection where it is and only recheck the arrows.
    if (_current < 0)
        setCurrentIndex(0);
    else
        updateArrows();
    update();
}

void TTabStrip::removeTab(int index)
{
    if (index < 0 || index >= count())
        return;
    _tabs.removeAt(index);
    const int before = _current;
    // Example with four tabs and current 3: removing 3 leaves count 3 == _current, so the
    // selection falls to 2. Removing 1 instead turns 3 into 2, which keeps the same tab selected.
    // Removing the only tab leaves -1.
    if (index < _current || (index == _current && _current == count()))
        --_current;
    // A tab removed before _first shifts the view one step left, so the same tabs stay in view
    // (_first 2 becomes 1 when tab 1 goes). The clamp keeps _first a valid index, or 0 when no tab
    // is left.
    _first = std::clamp(_first > index ? _first - 1 : _first, 0, std::max(count() - 1, 0));
    if (_current >= 0)
        ensureVisible(_current);
    updateArrows();
    update();
    // The signal also goes out when the selected tab was removed but a neighbour took over its
    // index, since the tab shown has changed even though the number has not.
    if (_current != before || index == before)
        Q_EMIT currentChanged(_current);
}

QString TTabStrip::tabText(int index) const
{
    return index >= 0 && index < count() ? _tabs.at(index).caption : QString();
}

void TTabStrip::setCurrentIndex(int index)
{
    if (index < 0 || index >= count() || index == _current)
        return;
    _current = index;
    ensureVisible(index);
    updateArrows();
    update();
    Q_EMIT currentChanged(index);
}

int TTabStrip::tabWidth(int index) const
{
    const Tab &tab = _tabs.at(index);
    // width is mutable so that this const method can fill the cache. changeEvent resets it to -1
    // whenever the font may have changed.
    if (tab.width < 0) {
        // Wide enough for the bold caption, so that selecting a tab moves nothing.
        tab.width = QFontMetrics(BoldFont(font())).horizontalAdvance(tab.caption) + 2 * Padding;
    }
    return tab.width;
}

int TTabStrip::tabsRight() const
{
    return _left->isVisible() ? width() - 2 * ArrowWidth : width();
}

bool TTabStrip::fitsFromFirst(int right) const
{
    // The walk starts at LeftOffset with Gap between tabs. A tab ending exactly on right still
    // counts as fitting.
    int x = LeftOffset;
    for (int i = _first; i < count(); ++i) {
        x += tabWidth(i);
        if (x > right)
            return false;
        x += Gap;
    }
    return true;
}

QRect TTabStrip::tabRect(int index) const
{
    if (index < _first || index >= count())
        return {};
    const int right = tabsRight();
    int x = LeftOffset;
    // Example with _first 0 and widths 60 and 80: tab 1 starts at 2 + 60 + 2 = 64. The walk stops
    // once x reaches right, because later tabs are out of view and get an empty rect.
    for (int i = _first; i < index && x < right; ++i)
        x += tabWidth(i) + Gap;
    if (x >= right)
        return {};
    // A caption wider than the whole room is cut to it.
    return {x, TopMargin, std::min(tabWidth(index), right - LeftOffset), TabHeight};
}

int TTabStrip::tabAt(const QPoint &pos) const
{
    const int right = tabsRight();
    if (pos.x() >= right)
        return -1;
    // This is the same walk as tabRect, since r.right() + 1 + Gap equals x + width + Gap. A point
    // in a gap, past the last tab or under the arrows gives -1.
    for (int i = _first, x = LeftOffset; i < count() && x < right; ++i) {
        const QRect r(x, TopMargin, std::min(tabWidth(i), right - LeftOffset), TabHeight);
        if (r.contains(pos))
            return i;
        x = r.right() + 1 + Gap;
    }
    return -1;
}

void TTabStrip::scrollTo(int first)
{
    first = std::clamp(first, 0, std::max(count() - 1, 0));
    if (first == _first)
        return;
    _first = first;
    updateArrows();
    update();
}

void TTabStrip::ensureVisible(int index)
{
    // A tab left of the view simply becomes the first one, with no width check.
    if (index < _first) {
        _first = index;
        return;
    }
    // Scroll until the tab's right end is in view; the arrows show once anything is hidden.
    const int right = width() - 2 * ArrowWidth;
    int end = LeftOffset;
    for (int i = _first; i <= index; ++i)
        end += tabWidth(i) + Gap;
    end -= Gap;
    // When every tab fits the full width from the start, no arrow will show, so nothing needs to
    // scroll.
    if (_first == 0 && fitsFromFirst(width()))
        return;
    // The loop stops at index itself, so a tab wider than the room still becomes first; tabRect
    // then cuts it to the room.
    while (_first < index && end > right) {
        end -= tabWidth(_first) + Gap;
        ++_first;
    }
}

void TTabStrip::updateArrows()
{
    // Measured against the full width, because with the arrows hidden the whole width is the tabs'
    // room. The arrows show while any tab is hidden on either side.
    const bool needed = _first > 0 || !fitsFromFirst(width());
    _left->setVisible(needed);
    _right->setVisible(needed);
    if (!needed)
        return;
    const int right = width() - 2 * ArrowWidth;
    _left->setGeometry(right, TopMargin, ArrowWidth, TabHeight);
    _right->setGeometry(right + ArrowWidth, TopMargin, ArrowWidth, TabHeight);
    _left->setEnabled(_first > 0);
    // The right arrow works only while some tab past the narrowed room is still hidden.
    _right->setEnabled(!fitsFromFirst(right));
}

void TTabStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Orange);
    const int right = tabsRight();
    // The clip keeps a cut tab and its caption from painting under the arrows.
    p.setClipRect(0, 0, right, height());
    const QFont regular = font();
    const QFont bold = BoldFont(regular);
    for (int i = _first, x = LeftOffset; i < count() && x < right; ++i) {
        const QRect r(x, TopMargin, std::min(tabWidth(i), right - LeftOffset), TabHeight);
        p.fillRect(r, Qt::white);
        const bool selected = i == _current;
        p.setFont(selected ? bold : regular);
        p.setPen(selected ? Orange : Ink);
        const QRect textBox = r.adjusted(Padding, 0, -Padding, 0);
        // The caption is elided to the tab less Padding on each side. Only a tab cut to the room
        // can be narrower than its caption.
        const QString caption =
            p.fontMetrics().elidedText(_tabs.at(i).caption, Qt::ElideRight, textBox.width());
        p.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, caption);
        x = r.right() + 1 + Gap;
    }
}

void TTabStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const int index = tabAt(event->position().toPoint());
    if (index >= 0)
        setCurrentIndex(index);
}

void TTabStrip::wheelEvent(QWheelEvent *event)
{
    // The wheel scrolls only while the arrows show. Otherwise the event goes to QWidget, which
    // lets a parent take it.
    if (!_left->isVisible())
        return QWidget::wheelEvent(event);
    // The vertical delta is used when present, the horizontal one otherwise. Each event moves one
    // tab whatever its size, and a positive delta moves toward the first tab.
    const int steps =
        event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    if (steps != 0)
        scrollTo(_first + (steps > 0 ? -1 : 1));
}

void TTabStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A narrower strip can push the current tab out of view, so it is brought back before the
    // arrows are placed.
    if (_current >= 0)
        ensureVisible(_current);
    updateArrows();
}

void TTabStrip::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Cached widths were measured with the old font, so they are cleared and measured again on
        // next use.
        for (const Tab &tab : _tabs)
            tab.width = -1;
        updateArrows();
        update();
    }
}

} // namespace talkpane
