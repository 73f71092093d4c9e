#pragma once
// The symbols of the programs' flat buttons (close, minimise, open folder, stop, download,
// send, connect) and of the message dialog (information, question, error, warning, reveal a
// password), drawn as strokes in one colour so they stay sharp at any size without image files.
// Each program keeps its own buttons (their states and backgrounds); the symbols are drawn here
// once. Painting runs on the main thread (pixmaps).

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace frame {

enum class TGlyph
{
    None,
    Close,
    Minimize,
    OpenFolder,
    Stop,
    Download,
    Send,
    Connect,
    Information,
    Question,
    Error,
    Warning,
    Reveal
};

// Draws glyph into the square box in colour ink, with strokes of 1.6 px at the design size of
// 20 x 20 (scaled with the box). None draws nothing. The painter's state is left as it was.
void DrawGlyph(QPainter &painter, TGlyph glyph, const QRectF &box, const QColor &ink);

// The glyph alone on a transparent size x size icon, sharp on screens of pixel ratio 1 and 2.
QIcon GlyphIcon(TGlyph glyph, const QColor &ink, int size);

} // namespace frame
