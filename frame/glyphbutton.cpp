/*
 * A flat tool button that paints one symbol through DrawGlyph instead of an icon, with an optional
 * background while hot and the symbol's alpha chosen from the button's state; setGlyph repaints
 * only on a change.
 */
#include "frame/glyphbutton.h"

#include <QPainter>

namespace frame {

namespace {
constexpr qreal kGlyphSize = 20.0;
} // namespace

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
    const bool hot = underMouse() || isDown();
    if (hot && m_hover.isValid()) {
        p.fillRect(rect(), m_hover);
    }
    QColor ink = m_colour;
    // Alpha 100 when disabled, 255 when hovered or pressed, 200 at rest.
    ink.setAlpha(!isEnabled() ? 100 : hot ? 255 : 200);
    // The symbol's design size, centred on the button.
    const QRectF box(width() / 2.0 - kGlyphSize / 2, height() / 2.0 - kGlyphSize / 2, kGlyphSize,
                     kGlyphSize);
    frame::DrawGlyph(p, m_glyph, box, ink);
}

} // namespace frame
