/*
 * Draws each symbol as anti-aliased strokes in one colour on a fixed 20 x 20 grid. DrawGlyph maps
 * that grid onto the caller's box with a translate and a scale, sets the round-capped pen and no
 * brush, and hands over to DrawOnGrid, whose cases use grid coordinates only. GlyphIcon renders
 * the same drawing into transparent pixmaps at two pixel ratios and gathers them in one icon.
 * Painter state changed inside a case lasts only until DrawGlyph restores it.
 */
#include "frame/glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace frame {

namespace {

// The symbols are laid out on a 20 x 20 grid.
constexpr qreal kGrid = 20.0;
// In grid units, so it scales with the box: a 40 x 40 box gives strokes of 3.2 px.
constexpr qreal kStroke = 1.6;

// The first point starts the path and each later one adds a segment; closed joins the last point
// back to the first. An empty list gives an empty path.
QPainterPath Polyline(std::initializer_list<QPointF> points, bool closed = false)
{
    QPainterPath path;
    for (const QPointF &point : points) {
        if (path.elementCount() == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    if (closed)
        path.closeSubpath();
    return path;
}

// A filled dot, such as the point of an "i" or of a "!".
void DrawDot(QPainter &p, const QPointF &centre, const QColor &ink)
{
    // Saved and restored so the strokes drawn after the dot keep the outline pen and no brush.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(centre, 1.1, 1.1);
    p.restore();
}

void DrawOnGrid(QPainter &p, TGlyph glyph, const QColor &ink)
{
    switch (glyph) {
    case TGlyph::None:
        break;
    case TGlyph::Close:
        p.drawLine(QPointF(6.0, 6.0), QPointF(14.0, 14.0));
        p.drawLine(QPointF(14.0, 6.0), QPointF(6.0, 14.0));
        break;
    case TGlyph::Minimize:
        p.drawLine(QPointF(6.0, 10.5), QPointF(14.0, 10.5));
        break;
    case TGlyph::OpenFolder:
        p.drawPath(
            Polyline({{3.5, 15.5}, {3.5, 5.0}, {8.0, 5.0}, {9.5, 6.8}, {15.5, 6.8}, {15.5, 9.0}}));
        p.drawPath(Polyline({{3.5, 15.5}, {6.0, 9.0}, {17.5, 9.0}, {15.0, 15.5}}, true));
        break;
    case TGlyph::Stop:
        p.drawEllipse(QRectF(2.5, 2.5, 15.0, 15.0));
        // The square is filled without an outline; this pen and brush stay set only for the rest
        // of this case.
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(7.0, 7.0, 6.0, 6.0), 1.0, 1.0);
        break;
    case TGlyph::Download:
        p.drawLine(QPointF(10.0, 4.4), QPointF(10.0, 12.4));
        p.drawPath(Polyline({{6.6, 9.4}, {10.0, 12.8}, {13.4, 9.4}}));
        p.drawPath(Polyline({{5.0, 13.2}, {5.0, 15.6}, {15.0, 15.6}, {15.0, 13.2}}));
        break;
    case TGlyph::Send:
        // fillPath fills with ink without touching the pen, so the arrow gets no stroked outline.
        p.fillPath(Polyline({{4.0, 4.4}, {16.4, 10.0}, {4.0, 15.6}, {6.0, 10.0}}, true), ink);
        break;
    case TGlyph::Connect:
        // A screen on its stand, an arrow going into it.
        p.drawRoundedRect(QRectF(2.5, 3.5, 15.0, 10.0), 1.0, 1.0);
        p.drawLine(QPointF(10.0, 13.5), QPointF(10.0, 16.5));
        p.drawLine(QPointF(6.5, 16.5), QPointF(13.5, 16.5));
        p.drawLine(QPointF(6.0, 8.5), QPointF(12.5, 8.5));
        p.drawPath(Polyline({{10.0, 6.0}, {12.5, 8.5}, {10.0, 11.0}}));
        break;
    case TGlyph::Information:
        p.drawEllipse(QRectF(2.0, 2.0, 16.0, 16.0));
        p.drawLine(QPointF(10.0, 9.0), QPointF(10.0, 14.0));
        DrawDot(p, QPointF(10.0, 6.2), ink);
        break;
    case TGlyph::Question: {
        p.drawEllipse(QRectF(2.0, 2.0, 16.0, 16.0));
        QPainterPath hook;
        hook.moveTo(7.6, 7.8);
        hook.cubicTo(7.6, 4.8, 12.6, 4.8, 12.6, 7.6);
        hook.cubicTo(12.6, 9.6, 10.0, 9.6, 10.0, 11.8);
        p.drawPath(hook);
        DrawDot(p, QPointF(10.0, 14.4), ink);
        break;
    }
    case TGlyph::Error:
        p.drawEllipse(QRectF(2.0, 2.0, 16.0, 16.0));
        p.drawLine(QPointF(7.2, 7.2), QPointF(12.8, 12.8));
        p.drawLine(QPointF(12.8, 7.2), QPointF(7.2, 12.8));
        break;
    case TGlyph::Warning:
        p.drawPath(Polyline({{10.0, 2.6}, {18.0, 16.8}, {2.0, 16.8}}, true));
        p.drawLine(QPointF(10.0, 7.6), QPointF(10.0, 11.8));
        DrawDot(p, QPointF(10.0, 14.4), ink);
        break;
    case TGlyph::Reveal: {
        QPainterPath eye;
        eye.moveTo(2.5, 10.0);
        eye.quadTo(10.0, 2.0, 17.5, 10.0);
        eye.quadTo(10.0, 18.0, 2.5, 10.0);
        p.drawPath(eye);
        p.drawEllipse(QPointF(10.0, 10.0), 2.4, 2.4);
        break;
    }
    }
}

} // namespace

void DrawGlyph(QPainter &painter, TGlyph glyph, const QRectF &box, const QColor &ink)
{
    // An empty box would give a zero scale; None has nothing to draw.
    if (glyph == TGlyph::None || box.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(box.width() / kGrid, box.height() / kGrid);
    QPen pen(ink, kStroke);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    DrawOnGrid(painter, glyph, ink);
    painter.restore();
}

QIcon GlyphIcon(TGlyph glyph, const QColor &ink, int size)
{
    QIcon icon;
    for (const qreal dpr : {1.0, 2.0}) {
        // The pixmap holds size times dpr device pixels while the ratio keeps painting in logical
        // units: size 16 at ratio 2 gives 32 x 32 pixels, drawn at 0.8 per grid unit.
        QPixmap pixmap(QSize(size, size) * dpr);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        DrawGlyph(p, glyph, QRectF(0, 0, size, size), ink);
        // Painting must end before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace frame
