/*
 * Draws the chat buttons' symbols as strokes in a unit square and packs them into icons.
 * ChatGlyphIcon prepares one transparent pixmap per device pixel ratio and scales the painter so
 * the glyph's 0..1 coordinates span the requested size. It then hands the painter to DrawGlyph,
 * which only strokes or fills with the pen set up here.
 */
#include "talkpane/chatglyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace talkpane {

namespace {

// Draws into a unit square (0..1) scaled to the pixmap.
void DrawGlyph(QPainter &p, TChatGlyph glyph)
{
    // Lines have round caps, so their ends reach half a pen width past the given points.
    switch (glyph) {
    case TChatGlyph::Close:
        p.drawLine(QPointF(0.3, 0.3), QPointF(0.7, 0.7));
        p.drawLine(QPointF(0.7, 0.3), QPointF(0.3, 0.7));
        break;
    case TChatGlyph::Minimize:
        p.drawLine(QPointF(0.3, 0.6), QPointF(0.7, 0.6));
        break;
    case TChatGlyph::Download: {
        p.drawLine(QPointF(0.5, 0.22), QPointF(0.5, 0.62));
        QPainterPath head;
        head.moveTo(0.33, 0.47);
        head.lineTo(0.5, 0.64);
        head.lineTo(0.67, 0.47);
        p.drawPath(head);
        QPainterPath tray;
        tray.moveTo(0.25, 0.66);
        tray.lineTo(0.25, 0.78);
        tray.lineTo(0.75, 0.78);
        tray.lineTo(0.75, 0.66);
        p.drawPath(tray);
        break;
    }
    case TChatGlyph::Send: {
        QPainterPath plane;
        plane.moveTo(0.2, 0.22);
        plane.lineTo(0.82, 0.5);
        plane.lineTo(0.2, 0.78);
        plane.lineTo(0.3, 0.5);
        plane.closeSubpath();
        // fillPath uses no pen, so the arrow is not widened by an outline; its colour is taken
        // from the pen explicitly.
        p.fillPath(plane, p.pen().color());
        break;
    }
    }
}

} // namespace

QIcon ChatGlyphIcon(TChatGlyph glyph, const QColor &colour, int size)
{
    QIcon icon;
    // One pixmap at 1x and one at 2x; for size 20 that gives images of 20x20 and 40x40 pixels, and
    // QIcon picks the one that matches the screen.
    for (const qreal dpr : {1.0, 2.0}) {
        QPixmap pixmap(QSize(size, size) * dpr);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size, size);
        // Divided by size because the painter is scaled: size 20 gives 0.08 units, which is 1.6
        // logical pixels at any size.
        QPen pen(colour, 1.6 / size);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        DrawGlyph(p, glyph);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace talkpane
