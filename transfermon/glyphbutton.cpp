/*
 * A flat, focusless tool button that draws its symbol with vector paths instead of an icon.
 * `setGlyph` repaints only on a real change. `paintEvent` fills the hover colour when the mouse is
 * over or the button is pressed and a hover colour is set, then strokes the current glyph in the
 * ink colour.
 */
#include "transfermon/glyphbutton.h"

#include <QPainter>
#include <QPainterPath>

namespace transfermon {

TGlyphButton::TGlyphButton(QWidget *parent)
    : QToolButton(parent)
    , m_colour(Qt::black)
{
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void TGlyphButton::setGlyph(TGlyph glyph)
{
    if (m_glyph != glyph) {
        m_glyph = glyph;
        update();
    }
}

void TGlyphButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool hot = underMouse() || isDown();
    if (hot && m_hover.isValid()) {
        p.fillRect(rect(), m_hover);
    }
    QColor ink = m_colour;
    // Ink opacity: 100 when disabled, 255 when hovered or pressed, 200 otherwise.
    ink.setAlpha(!isEnabled() ? 100 : hot ? 255 : 200);

    // Symbols are drawn in a 20 x 20 box centred on the button.
    const QPointF o(width() / 2.0 - 10.0, height() / 2.0 - 10.0);
    p.translate(o);
    QPen pen(ink, 1.6);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    switch (m_glyph) {
    case TGlyph::OpenFolder: {
        QPainterPath path;
        path.moveTo(3.5, 15.5);
        path.lineTo(3.5, 5.0);
        path.lineTo(8.0, 5.0);
        path.lineTo(9.5, 6.8);
        path.lineTo(15.5, 6.8);
        path.lineTo(15.5, 9.0);
        p.drawPath(path);
        QPainterPath front;
        front.moveTo(3.5, 15.5);
        front.lineTo(6.0, 9.0);
        front.lineTo(17.5, 9.0);
        front.lineTo(15.0, 15.5);
        front.closeSubpath();
        p.drawPath(front);
        break;
    }
    case TGlyph::Stop:
        // A 15 px ring centred at (10, 10) with a filled 6 × 6 square inside it, the square
        // spanning 7 to 13.
        p.drawEllipse(QRectF(2.5, 2.5, 15.0, 15.0));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(7.0, 7.0, 6.0, 6.0), 1.0, 1.0);
        break;
    case TGlyph::Minimize:
        p.drawLine(QPointF(6.0, 10.5), QPointF(14.0, 10.5));
        break;
    case TGlyph::Close:
        p.drawLine(QPointF(6.0, 6.0), QPointF(14.0, 14.0));
        p.drawLine(QPointF(14.0, 6.0), QPointF(6.0, 14.0));
        break;
    case TGlyph::None:
        break;
    }
}

} // namespace transfermon
