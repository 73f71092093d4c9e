/*
 * TFmain is the frameless chat window. It builds its widgets, owns the rooms (TChatRooms) and the
 * sender (TChatSender), and wires buttons and room signals to its slots. Outgoing messages go
 * through the sender, which calls the master send function given by setMasterSend; until one is
 * given, every send reports failure. Room events flash or hide the window. An event filter on the
 * input sends on a real Enter release. Saving asks for a path in a modal dialog and writes the
 * current tab's log as text.
 */
#include "talkpane/chatform.h"

#include "foundation/globalvars.h"
#include "foundation/langtable.h"
#include "foundation/writelog.h"
#include "frame/dispatcher.h"
#include "frame/exceptiontext.h"
#include "frame/formtranslation.h"
#include "talkpane/chatlog.h"
#include "talkpane/chatpages.h"
#include "talkpane/chatsave.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <utility>

namespace talkpane {

TFmain::TFmain(TChatEnvironment env, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Fmain"));
    setWindowTitle(QStringLiteral("ChatForm"));
    setFixedSize(ChatWindowWidth, ChatWindowHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    GF_WriteLog(QStringLiteral("[TFmain.FormCreate]"), false);
    // _w must exist before _rooms and _sender, which take its page widget.
    _w = BuildChatLayout(this);
    _rooms = std::make_unique<TChatRooms>(_w.pages, std::move(env));
    // The callback reads _send when it runs, so setMasterSend may come after construction; while
    // _send is empty, the send gives false.
    _sender = std::make_unique<TChatSender>(*_rooms, [this](const QString &tag, const auto &build) {
        return _send && _send(tag, build);
    });

    // A message shown from a peer flashes the window; closing the last tab hides it.
    connect(_rooms.get(), &TChatRooms::peerMessageShown, this, &TFmain::FlashForm);
    connect(_rooms.get(), &TChatRooms::lastTabClosed, this, &QWidget::hide);
    connect(_w.closeButton, &QToolButton::clicked, this, &QWidget::hide);
    connect(_w.minButton, &QToolButton::clicked, this, &QWidget::showMinimized);
    connect(_w.saveButton, &QToolButton::clicked, this, &TFmain::SaveChatInToTXT);
    connect(_w.sendButton, &QPushButton::clicked, this, &TFmain::scGPButton_SendMessageClick);
    _w.input->installEventFilter(this);
    // Kept so that focus-out can restore the prompt colour that focus-in clears.
    _promptColour = _w.input->palette().color(QPalette::PlaceholderText);

    placeBottomRight();
    LF_ModifyFontsFor(this, QStringLiteral("Roboto"));
    // An unset language falls back to English before the first translation.
    if (GV_UILanguage.isEmpty())
        GV_UILanguage = QStringLiteral("English");
    translate();
}

TFmain::~TFmain() = default;

void TFmain::setMasterSend(TMasterSend send)
{
    _send = std::move(send);
}

void TFmain::placeBottomRight()
{
    // The whole screen, not the work area.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // Example: on a 1920×1080 screen at 0,0, a 400×500 window goes to 1440,530, which is 80 pixels
    // from the right edge and 50 from the bottom.
    move(area.x() + area.width() - width() - 80, area.y() + area.height() - height() - 50);
}

void TFmain::translate()
{
    GF_LoadCurrentLanguage();
    // The language table is loaded first, so LF_TradForm translates with it.
    LF_TradForm(this, false);
}

void TFmain::BringAppToFront()
{
    // The work goes through GF_RunOnMainThread so that the widget calls run on the main thread,
    // whatever thread calls.
    GF_RunOnMainThread([this] {
        if (!isVisible())
            show();
        SendMakeMeForeground();
    });
}

bool TFmain::SendMakeMeForeground()
{
    // The native window id goes to the master as an unsigned 64-bit number.
    return _sender->SendMakeMeForeground(static_cast<quint64>(winId()));
}

void TFmain::FlashForm()
{
    // Asks for attention for 500 milliseconds; Qt ignores it while the window is already active.
    QApplication::alert(this, 500);
}

void TFmain::scGPButton_SendMessageClick()
{
    // With no tab there is no room to send to.
    if (_w.pages->count() == 0)
        return;
    // The input is cleared only when the send succeeded, so text that failed stays for another
    // try.
    if (_sender->SendUserMessage(_w.pages->currentIndex(), _w.input->text()))
        _w.input->clear();
}

void TFmain::SaveChatInToTXT()
{
    const int index = _w.pages->currentIndex();
    // -1 when no tab is selected.
    if (index < 0)
        return;
    const QString tag = QStringLiteral("[TFmain.SaveChatInToTXT] EX ");
    try {
        const TRoomEntry room = _rooms->GetRoomFromKey(_rooms->tagAt(index));
        // The dialog's event loop goes on handling the master's commands: the room may close
        // and free its page and log before the dialog returns.
        const QPointer<const TChatLog> log = _rooms->chatLogAt(index);
        if (!room.room || room.room->Participants().isEmpty() || !log) {
            GF_WriteLog(tag + QStringLiteral("no room or chat log for the selected tab"), true);
            return;
        }
        // The file name is proposed from the first participant and the date by the rooms' own
        // clock.
        const QString proposal =
            ChatSaveProposal(room.room->Participants().constFirst(), _rooms->now().date());
        const QString path = TChatSaveDialog::ask(this, proposal);
        // An empty path means the dialog was cancelled.
        if (path.isEmpty())
            return;
        // The QPointer turned null if the log was destroyed while the dialog ran.
        if (!log) {
            GF_WriteLog(tag + QStringLiteral("the room closed while the save dialog was open, ") +
                            path + QStringLiteral(" not written"),
                        true);
            return;
        }
        QString error;
        if (!WriteChatText(path, log->lines(), &error))
            GF_WriteLog(tag + path + QStringLiteral(": ") + error, true);
    } catch (...) {
        // Any exception is logged here instead of passing into Qt's event handling.
        GF_WriteLog(tag + frame::currentExceptionText(), true);
    }
}

void TFmain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each showing puts the cursor back in the input.
    if (!_w.input->hasFocus())
        _w.input->setFocus();
}

bool TFmain::eventFilter(QObject *watched, QEvent *event)
{
    // Only the input is filtered; other watched objects go straight to the base class.
    if (watched != _w.input)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // The prompt hides while the user types (the text stays for the language file).
        QPalette pal = _w.input->palette();
        pal.setColor(QPalette::PlaceholderText,
                     event->type() == QEvent::FocusIn ? QColor(Qt::transparent) : _promptColour);
        _w.input->setPalette(pal);
        // A press made before a focus change does not count toward a later release.
        _enterPressed = false;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Held Enter repeats press and release; only the real release sends, and only after a
        // press the input saw itself: the Enter that closes a dialog over the window is
        // released here too.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()) {
            // Trace: a press sets the flag to true and returns the old value. The release then
            // gets true, clears the flag and sends. A release with no press seen here, such as the
            // Enter that closed a dialog, gets false and sends nothing.
            const bool pressed = std::exchange(_enterPressed, event->type() == QEvent::KeyPress);
            if (event->type() == QEvent::KeyRelease && pressed)
                scGPButton_SendMessageClick();
        }
    }
    // Returning the base result lets every event, Enter included, reach the input as usual.
    return QWidget::eventFilter(watched, event);
}

} // namespace talkpane
