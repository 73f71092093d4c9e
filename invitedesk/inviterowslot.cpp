/*
 * Gives each slot of the invitation list its connect button and popup menu, updates them whenever
 * the list binds a different row to the slot, and routes a click, the popup and the note hint to
 * the row bound at that moment.
 */
#include "invitedesk/inviterowslot.h"

#include "frame/formtranslation.h"
#include "frame/glyphbutton.h"
#include "invitedesk/frameinvite.h"
#include "invitedesk/imainform.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QPointer>
#include <QResizeEvent>
#include <QTextDocument>
#include <QToolTip>

namespace invitedesk {

TInviteRowSlot::TInviteRowSlot(QWidget *viewport)
    : TRowSlot(viewport)
    , m_button(new frame::TGlyphButton(this))
    , m_menu(new QMenu(this))
{
    m_button->setObjectName(QStringLiteral("scGPCharGlyphButton_Connect"));
    m_button->setGlyph(frame::TGlyph::Connect);
    m_button->setGlyphColour(QGuiApplication::palette().color(QPalette::ButtonText));
    m_button->setFocusPolicy(Qt::StrongFocus);
    // Stays hidden until rowBound finds a row bound to the slot.
    m_button->hide();
    // The row is looked up at click time, so a slot reused for another row connects that row. An
    // empty slot does nothing.
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (TFrameSingleInvite *shown = frame())
            shown->ConnectClick();
    });
    m_menu->setObjectName(QStringLiteral("PopupMenu_Action"));
    // The items are told apart later by position: index 0 is Connect and index 1 is Delete, in the
    // order they are added here.
    QAction *connectItem = m_menu->addAction(QStringLiteral("Connect"));
    connectItem->setObjectName(QStringLiteral("Connect"));
    QAction *deleteItem = m_menu->addAction(QStringLiteral("Delete"));
    deleteItem->setObjectName(QStringLiteral("Delete"));
    // The window translates its slots with itself; one made later (the list grew or was
    // resized) starts in the window's current language, like the slots made before it.
    LF_TradComponents(this, viewport->window()->objectName());
}

TFrameSingleInvite *TInviteRowSlot::frame() const
{
    // Unchecked cast: rows bound to these slots are assumed to be invitation rows.
    return static_cast<TFrameSingleInvite *>(row());
}

void TInviteRowSlot::rowBound()
{
    const TFrameSingleInvite *shown = frame();
    if (shown != nullptr)
        m_button->setToolTip(shown->texts().connectHint);
    // The button is visible exactly when a row is bound; the hint is updated only in that case.
    m_button->setVisible(shown != nullptr);
}

void TInviteRowSlot::resizeEvent(QResizeEvent *event)
{
    // The button is placed for the new width before the base class handles the resize.
    m_button->setGeometry(TFrameSingleInvite::buttonRect(event->size().width()));
    TRowSlot::resizeEvent(event);
}

void TInviteRowSlot::contextMenuEvent(QContextMenuEvent *event)
{
    const TFrameSingleInvite *shown = frame();
    if (shown == nullptr)
        return;
    // The menu runs its own loop, during which the row may go: what a choice needs is taken now.
    const QList<QAction *> items = m_menu->actions();
    const QString id = shown->id();
    const QString code = shown->code();
    IMainForm *window = shown->window();
    // exec blocks until the menu closes. It returns null when nothing is chosen (Escape or a click
    // outside), which matches neither item.
    const QPointer<QAction> chosen = m_menu->exec(event->globalPos());
    if (chosen == items[0])
        window->SendConnectionCommand(id, code);
    else if (chosen == items[1])
        TFrameSingleInvite::Delete(window, id);
}

bool TInviteRowSlot::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const TFrameSingleInvite *shown = frame();
        // The hint is shown only for a non-empty note and only while the pointer is inside the
        // note's area of the row.
        if (shown != nullptr && !shown->note().isEmpty() &&
            TFrameSingleInvite::noteRect(width()).contains(help->pos())) {
            // Plain text whatever it holds.
            QToolTip::showText(help->globalPos(),
                               Qt::convertFromPlainText(shown->note(), Qt::WhiteSpaceNormal), this,
                               TFrameSingleInvite::noteRect(width()));
        } else {
            // Anywhere else, any shown hint is hidden and the event is marked ignored. Returning
            // true still keeps the base class from handling it.
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return TRowSlot::event(event);
}

} // namespace invitedesk
