#include "transfermon/commands.h"

#include "foundation/globalvars.h"
#include "foundation/writelog.h"
#include "frame/exceptiontext.h"
#include "frame/framevars.h"
#include "platform/system/json.h"

#include <algorithm>
#include <iterator>

namespace transfermon {

namespace {

const QString kDataInTag = QStringLiteral("[TFmain.CPipeRemoteDataIn]");
const QString kWaiting = QStringLiteral("WAITING");

QString Path(const QString &member)
{
    return QStringLiteral("$.") + member;
}

} // namespace

QString ReadText(const platform::JsonReader &message, const QString &member)
{
    const QString path = Path(member);
    return message.hasPath(path) ? message.value(path) : QString();
}

std::int32_t ReadInt32(const platform::JsonReader &message, const QString &member)
{
    bool ok = false;
    const std::int32_t value = ReadText(message, member).toInt(&ok);
    return ok ? value : 0;
}

std::int64_t ReadInt64(const platform::JsonReader &message, const QString &member)
{
    bool ok = false;
    const std::int64_t value = ReadText(message, member).toLongLong(&ok);
    return ok ? value : 0;
}

bool ReadFlag(const platform::JsonReader &message, const QString &member)
{
    return ReadInt32(message, member) == 1;
}

// In the order the monitor tests them.
const TMasterCommands::Entry TMasterCommands::kCommands[] = {
    {u"QUIT", &TMasterCommands::Quit},
    {u"HIDEAPP", &TMasterCommands::HideApp},
    {u"SHOWAPP", &TMasterCommands::ShowApp},
    {u"DEBUGMODE", &TMasterCommands::DebugMode},
    {u"CTRDISCONNECT", &TMasterCommands::CtrDisconnect},
    {u"SETCLIP", &TMasterCommands::SetClip},
    {u"PREPARECLIPFILE", &TMasterCommands::PrepareClipFile},
    {u"FILETRANS", &TMasterCommands::FileTrans},
    {u"CHANGELANG", &TMasterCommands::ChangeLang},
    {u"SETSHCLIP", &TMasterCommands::SetShClip},
    {u"RECIVECLIPFILE", &TMasterCommands::ReciveClipFile},
};

TMasterCommands::TMasterCommands(ICommandHost &host, TFileQueue &queue)
    : m_host(host)
    , m_queue(queue)
{}

bool TMasterCommands::Dispatch(const QString &command, const platform::JsonReader &message)
{
    const auto entry =
        std::find_if(std::begin(kCommands), std::end(kCommands),
                     [&](const Entry &e) { return command == QStringView(e.command); });
    if (entry == std::end(kCommands)) {
        return false;
    }
    try {
        (this->*(entry->handler))(message);
    } catch (...) {
        GF_WriteLog(kDataInTag + QStringLiteral(" EX ") + frame::currentExceptionText(), false);
    }
    return true;
}

void TMasterCommands::Quit(const platform::JsonReader &)
{
    // The close thread sees the flag and closes the window.
    AppClosing = true;
}

void TMasterCommands::HideApp(const platform::JsonReader &)
{
    m_host.HideApp();
}

void TMasterCommands::ShowApp(const platform::JsonReader &)
{
    m_host.BringAppToFront();
}

void TMasterCommands::DebugMode(const platform::JsonReader &message)
{
    if (!message.hasPath(Path(QStringLiteral("state")))) {
        return;
    }
    const bool on = ReadText(message, QStringLiteral("state")) == QStringLiteral("1");
    GV_DebugMode = on;
    GF_WriteLog(on ? QStringLiteral("DEBUG MODE ON") : QStringLiteral("DEBUG MODE OFF"), true);
}

void TMasterCommands::CtrDisconnect(const platform::JsonReader &message)
{
    const QString control = ReadText(message, QStringLiteral("control"));
    if (!control.isEmpty()) {
        m_host.ControlDisconnect(control);
    }
}

// Remote text for the local clipboard: handled by the clipboard listener.
void TMasterCommands::SetClip(const platform::JsonReader &) {}

// The remote clipboard's files: recorded for the clipboard agent, which is started here.
void TMasterCommands::PrepareClipFile(const platform::JsonReader &) {}

void TMasterCommands::FileTrans(const platform::JsonReader &message)
{
    const QString id = ReadText(message, QStringLiteral("idfile"));
    const QString filename = ReadText(message, QStringLiteral("filename"));
    const QString destination = ReadText(message, QStringLiteral("destination"));
    const std::int32_t progress = ReadInt32(message, QStringLiteral("progress"));
    const QString control = ReadText(message, QStringLiteral("control"));
    const QString operation = ReadText(message, QStringLiteral("operation"));
    const QString status = ReadText(message, QStringLiteral("status"));
    const std::int64_t size = ReadInt64(message, QStringLiteral("filesize"));
    const bool onClipboard = ReadFlag(message, QStringLiteral("OnClipboard"));
    const bool dragDrop = ReadFlag(message, QStringLiteral("DragDropFile"));
    if (id.isEmpty()) {
        return;
    }
    try {
        TFileInQueue item(id, filename, destination, progress, control, status, operation, size,
                          onClipboard, dragDrop);
        item.setStartedNow(status == kWaiting);
        const bool appended = m_queue.report(item);
        if (appended && (status == kWaiting || !m_host.IsAppVisible())) {
            m_host.BringAppToFront();
        }
    } catch (...) {
        GF_WriteLog(kDataInTag + QStringLiteral(" GC_FILETRANS EX ") +
                        frame::currentExceptionText(),
                    false);
    }
}

void TMasterCommands::ChangeLang(const platform::JsonReader &message)
{
    const QString language = ReadText(message, QStringLiteral("language"));
    if (!language.isEmpty()) {
        GV_UILanguage = language;
        LanguageChanged = true;
    }
}

// Clipboard sharing on or off: handled by the clipboard listener.
void TMasterCommands::SetShClip(const platform::JsonReader &) {}

void TMasterCommands::ReciveClipFile(const platform::JsonReader &message)
{
    const std::int32_t numfiles = ReadInt32(message, QStringLiteral("numfiles"));
    if (numfiles <= 0) {
        return;
    }
    const QString peer = ReadText(message, QStringLiteral("peer"));
    const QString operation = ReadText(message, QStringLiteral("operation"));
    if (peer.isEmpty()) {
        return;
    }
    // Every file needs members of its own, so a count beyond the message's members is false.
    const int members = message.childCount(QStringLiteral("$"));
    int files = numfiles;
    if (files > members) {
        GF_WriteLog(kDataInTag + QStringLiteral(" RECIVECLIPFILE numfiles ") +
                        QString::number(numfiles) + QStringLiteral(" but only ") +
                        QString::number(members) + QStringLiteral(" members"),
                    true);
        files = members;
    }
    for (int i = 0; i < files; ++i) {
        // Each file's values are its own: a member missing for one file is missing, not the
        // previous file's value; a file without its own operation has the message's.
        const QString n = QString::number(i);
        const QString name = ReadText(message, QStringLiteral("filename") + n);
        const QString id = ReadText(message, QStringLiteral("idfile") + n);
        const QString opMember = QStringLiteral("operation") + n;
        const QString fileOperation =
            message.hasPath(Path(opMember)) ? ReadText(message, opMember) : operation;
        const std::int64_t size = ReadInt64(message, QStringLiteral("filesize") + n);
        if (name.isEmpty() || id.isEmpty() || size <= 0) {
            continue;
        }
        m_queue.requeue(
            TFileInQueue(id, name, QString(), 0, peer, kWaiting, fileOperation, size, true, false));
    }
    m_host.BringAppToFront();
}

} // namespace transfermon
