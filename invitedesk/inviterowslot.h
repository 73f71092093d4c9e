#pragma once
// The widget that shows one invitation row while it is in view (frame/rowlist.h): the row
// paints itself into it; it holds the row's connect button, offers the popup menu (Connect,
// Delete; captions from the window's language section, translated with the window) and shows
// the whole note as the note's hint. A click reaches the row shown at that
// moment; the popup acts on the invitation it was opened for, even if its row has gone while the
// menu was open. Main thread; a child of the list's viewport.

#include "frame/rowlist.h"

class QMenu;

namespace frame {
class TGlyphButton;
} // namespace frame

namespace invitedesk {

class TFrameSingleInvite;

class TInviteRowSlot : public frame::TRowSlot
{
    Q_OBJECT
public:
    explicit TInviteRowSlot(QWidget *viewport);

    // The row shown; the list that makes these slots holds only invitation rows.
    TFrameSingleInvite *frame() const;
    frame::TGlyphButton *button() const { return m_button; }
    // The popup menu, built as the design has it ("Connect", "Delete"); for tests.
    QMenu *popupMenu() const { return m_menu; }

protected:
    void rowBound() override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool event(QEvent *event) override;

private:
    frame::TGlyphButton *m_button; // child
    QMenu *m_menu;                 // child
};

} // namespace invitedesk
