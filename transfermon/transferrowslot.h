#pragma once
// The widget that shows one transfer row while it is in view (frame/rowlist.h): the row paints
// itself into it, and it holds the row's one button, which takes the row's role (open the file's
// folder, stop a drag-and-drop transfer, or hidden) and passes its click to the row. Main
// thread; a child of the list's viewport.

#include "frame/rowlist.h"

namespace frame {
class TGlyphButton;
} // namespace frame

namespace transfermon {

class TFrameSingleTransfer;

class TTransferRowSlot : public frame::TRowSlot
{
    Q_OBJECT
public:
    explicit TTransferRowSlot(QWidget *viewport);

    // The row shown; the list that makes these slots holds only transfer rows.
    TFrameSingleTransfer *frame() const;
    frame::TGlyphButton *button() const { return m_button; }

protected:
    void rowBound() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    frame::TGlyphButton *m_button; // child
};

} // namespace transfermon
