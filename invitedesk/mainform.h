#pragma once
// TFmain: the inbox's window. A frameless 500 x 263 window, centred on the desktop when it is
// first shown and dragged by its title, listing the invitations the master reports, newest on
// top, with a "Clear list" button. Its creation translates it, takes the master's pid from
// pid_inbox.ini when there is one, connects to the master once and starts the refresh,
// language and close threads; the master's lines arrive through the master link and go to the
// command table. Connect, Delete and "Clear list" tell the master; the close button only hides
// the window (in the development run mode it ends the program). Main thread.

#include "frame/framethreads.h"
#include "frame/masterlink.h"
#include "frame/windowparts.h"
#include "invitedesk/commands.h"
#include "invitedesk/imainform.h"
#include "invitedesk/invitequeue.h"
#include "invitedesk/updatethread.h"

#include <QSet>
#include <QWidget>

#include <memory>

class QPushButton;

namespace invitedesk {

class TScrollBoxInvites;

struct TFmainWidgets
{
    frame::TTitleStrip title;
    frame::TPanel *scGPPanel_Body = nullptr;
    frame::TPanel *scGPPanel_Function = nullptr;
    QPushButton *scGPButton_ClearList = nullptr;
};

class TFmain : public QWidget, public IMainForm, public ICommandHost
{
    Q_OBJECT
public:
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 263;

    explicit TFmain(QWidget *parent = nullptr);
    ~TFmain() override;

    frame::MasterLink &masterLink() { return PipeClientInbox; }
    TScrollBoxInvites &inviteList() { return *scScrollBox_Invites; }
    const TFmainWidgets &widgets() const { return m_widgets; }

    // One refresh pass, as the refresh thread runs it (on the main thread).
    void RunRefreshPass();
    // The handler of the refresh pass's reports: a row made or refreshed at once; a removed
    // invitation's row goes at the end of the pass, with the others.
    void addUpdateInviteFrame(const TInviteInQueue &entry, TProgressEventAction action);
    void RemoveAllFrame();
    // Shows the window when hidden and sends WAKEUPME, by which the master brings it forward. A
    // line the pipe refused is not logged here: the caller names the failure.
    frame::SendResult BringForward();
    frame::SendResult SendWakeUpMe();

    // IMainForm
    void SendConnectionCommand(const QString &id, const QString &connectioncode) override;
    void SendSingleFrameDeleteCommand(const QString &id) override;
    void SendDeleteAll() override;
    void RemoveFrame(const QString &id) override;

    // ICommandHost
    void Retranslate() override;
    void BringAppToFront() override;

    void scGPButton_ClearListClick();
    void CloseButtonClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    bool UpdateRow(const TInviteInQueue &entry);
    void RemoveFrames(const QSet<QString> &ids);
    void OnLanguageChange();
    void OnTerminateEvent();
    void PipeClientInboxCommand(const QString &command, const platform::JsonReader &message);

    frame::MasterLink PipeClientInbox;
    TScrollBoxInvites *scScrollBox_Invites; // child
    TFmainWidgets m_widgets;
    TInboxCommands m_commands;
    bool m_placed = false;
    QSet<QString> m_removedInPass;
    std::unique_ptr<TTHUpdateInvite> _THUpdateInvite;
    std::unique_ptr<TTHUpdateLanguage> _THUpdateLanguage;
    std::unique_ptr<TTHCloseAPP> _THCloseAPP;
};

} // namespace invitedesk
