#pragma once
// A small flat button that paints one symbol (frame/glyphs.h) in the text colour: a little
// faded at rest, full when hovered or pressed, faint when disabled.

#include "frame/glyphs.h"

#include <QToolButton>

namespace frame {

class TGlyphButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TGlyphButton(QWidget *parent = nullptr);

    TGlyph glyph() const { return m_glyph; }
    void setGlyph(TGlyph glyph);
    // Background shown while the pointer is over the button (none when invalid).
    void setHoverColour(const QColor &colour) { m_hover = colour; }
    void setGlyphColour(const QColor &colour) { m_colour = colour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TGlyph m_glyph = TGlyph::None;
    QColor m_hover;
    QColor m_colour;
};

} // namespace frame
