#pragma once
// The master's commands to the transfer monitor: each received line's "command" is looked up in
// one table and its handler reads the members it needs (a missing member reads empty or 0) and
// acts on the globals, the transfer queue and the window. Unknown commands do nothing. Main
// thread (where the master link delivers its lines).

#include "transfermon/transferqueue.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cerrno>
#include <cstdint>

namespace platform {
class JsonReader;
class JsonValue;
} // namespace platform

namespace transfermon {

// What the commands need of the window.
class ICommandHost
{
public:
    virtual void BringAppToFront() = 0;
    virtual void HideApp() = 0;
    virtual bool IsAppVisible() const = 0;
    // The transfers of an ended control connection go (GF_ControlDisconnect).
    virtual void ControlDisconnect(const QString &control) = 0;
    // The clipboard's part; a host without one ignores the clipboard commands.
    // The remote side's text onto the local clipboard, marked as the remote side's.
    virtual void SetClip(const QString &) {}
    // "CLOSE" to every clipboard agent.
    virtual void SendStopPasteToClipAgent() {}
    // Starts the clipboard agent program, ending the ones started before; 0 when it runs, else
    // why not (an errno value). None starts while the agents' pipe is not this monitor's.
    virtual std::int32_t StartClipAgent(const QString &, const QStringList &) { return ENOSYS; }

protected:
    ~ICommandHost() = default;
};

// Readers of a member of the master's messages; a missing member reads empty or 0. Numbers are
// decimal text; text that is no number of the type reads 0.
QString ReadText(const platform::JsonValue &member);
std::int32_t ReadInt32(const platform::JsonValue &member);
std::int64_t ReadInt64(const platform::JsonValue &member);
// True only when the text reads as the number 1.
bool ReadFlag(const platform::JsonValue &member);

class TMasterCommands
{
public:
    TMasterCommands(ICommandHost &host, TFileQueue &queue);

    // Runs the command; false when the name is not one of the monitor's. A failure inside a
    // handler is logged; the rest of the line is dropped.
    bool Dispatch(const QString &command, const platform::JsonReader &message);

private:
    using Handler = void (TMasterCommands::*)(const platform::JsonReader &);
    struct Entry
    {
        QStringView command;
        Handler handler;
    };
    static const Entry kCommands[];

    void Quit(const platform::JsonReader &message);
    void HideApp(const platform::JsonReader &message);
    void ShowApp(const platform::JsonReader &message);
    void DebugMode(const platform::JsonReader &message);
    void CtrDisconnect(const platform::JsonReader &message);
    void SetClip(const platform::JsonReader &message);
    void PrepareClipFile(const platform::JsonReader &message);
    void FileTrans(const platform::JsonReader &message);
    void ChangeLang(const platform::JsonReader &message);
    void SetShClip(const platform::JsonReader &message);
    void ReciveClipFile(const platform::JsonReader &message);

    ICommandHost &m_host;
    TFileQueue &m_queue;
};

} // namespace transfermon
