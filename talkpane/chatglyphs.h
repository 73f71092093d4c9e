#pragma once
// The symbols of the chat window's buttons, drawn as icons in one colour so they stay sharp at
// any scale without image files. Main thread (QPixmap).

#include <QColor>
#include <QIcon>

namespace talkpane {

enum class TChatGlyph
{
    Close,
    Minimize,
    Download,
    Send
};

QIcon ChatGlyphIcon(TChatGlyph glyph, const QColor &colour, int size);

} // namespace talkpane
