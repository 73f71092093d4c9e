/*
 * Each slot makes one glyph button as its own child, hidden until a bound row gives it a role.
 * rowBound copies the glyph, hint and glyph index from the row each time a row is bound.
 * resizeEvent places the button at the rectangle the row class computes for the new width.
 */
#include "transfermon/transferrowslot.h"

#include "frame/glyphbutton.h"
#include "transfermon/frametransfer.h"

#include <QResizeEvent>

namespace transfermon {

TTransferRowSlot::TTransferRowSlot(QWidget *viewport)
    : TRowSlot(viewport)
    , m_button(new frame::TGlyphButton(this))
{
    m_button->setObjectName(QStringLiteral("scGPCharGlyphButton_ShowExplorer"));
    m_button->setProperty("glyphIndex", 0);
    m_button->hide();
    // The row may go while its click is handled; it is asked for through the slot each time.
    connect(m_button, &QToolButton::clicked, this, [this] {
        // The slot may hold no row at this moment, for example when the row was removed before the
        // click was handled, so a null result is skipped.
        if (TFrameSingleTransfer *shown = frame()) {
            shown->scGPCharGlyphButton_ShowExplorerClick();
        }
    });
}

TFrameSingleTransfer *TTransferRowSlot::frame() const
{
    return static_cast<TFrameSingleTransfer *>(row());
}

void TTransferRowSlot::rowBound()
{
    const TFrameSingleTransfer *shown = frame();
    // A slot with no row, or whose row's role is Hidden, hides the button. The glyph, hint and
    // index are then left as the previous row set them.
    const bool visible = shown != nullptr && shown->buttonRole() != TButtonRole::Hidden;
    if (visible) {
        m_button->setGlyph(shown->buttonGlyph());
        m_button->setToolTip(shown->buttonHint());
        m_button->setProperty("glyphIndex", shown->glyphIndex());
    }
    m_button->setVisible(visible);
}

void TTransferRowSlot::resizeEvent(QResizeEvent *event)
{
    // The rectangle depends only on the width, so it is worked out again on every resize.
    m_button->setGeometry(TFrameSingleTransfer::buttonRect(event->size().width()));
    TRowSlot::resizeEvent(event);
}

} // namespace transfermon
