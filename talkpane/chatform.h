#pragma once
// The chat window: one tab per room, the input band and the title band's buttons. It lives
// hidden until the master asks for it and hides again when its last tab closes or its close
// button is pressed. Main thread; BringAppToFront may be called from any thread.

#include "talkpane/chatlayout.h"
#include "talkpane/chatrooms.h"
#include "talkpane/chatsender.h"

#include <QColor>
#include <QWidget>

#include <memory>

namespace talkpane {

class TFmain : public QWidget
{
    Q_OBJECT
public:
    explicit TFmain(TChatEnvironment env = {}, QWidget *parent = nullptr);
    ~TFmain() override;

    // How messages reach the master; set before the first command arrives.
    void setMasterSend(TMasterSend send);

    TChatRooms &rooms() { return *_rooms; }
    const TChatWidgets &widgets() const { return _w; }

    void CreateNewChatRoom(const QString &idPeer, bool isHostRoom)
    {
        _rooms->CreateNewChatRoom(idPeer, isHostRoom);
    }
    void RemovePeerFromChatRoom(const QString &idPeer) { _rooms->RemovePeerFromChatRoom(idPeer); }
    int GetPageIDFromPeer(const QString &idPeer) const { return _rooms->GetPageIDFromPeer(idPeer); }

    // Shows the window when hidden and asks the master to raise it (WAKEUPME). Any thread.
    void BringAppToFront();
    bool SendMakeMeForeground();
    void FlashForm();
    // The selected room's conversation to a text file the user picks.
    void SaveChatInToTXT();
    // The send button (and Enter).
    void scGPButton_SendMessageClick();
    // Loads the current language and translates the window.
    void translate();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeBottomRight();

    TChatWidgets _w;
    std::unique_ptr<TChatRooms> _rooms;
    std::unique_ptr<TChatSender> _sender;
    TMasterSend _send;
    QColor _promptColour;       // of the input's prompt, shown only while the input has no focus
    bool _enterPressed = false; // the input saw Enter go down and not yet up
};

} // namespace talkpane
