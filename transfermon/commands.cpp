/*
 * The master's command dispatch and the member readers it relies on. Dispatch looks up the command
 * name in kCommands by a linear, exact search and calls the matching handler, catching anything it
 * throws. Each handler reads its members through ReadText, ReadInt32, ReadInt64 and ReadFlag,
 * which turn a missing or malformed member into empty or 0. The handler then sets globals, calls
 * the host window or reports to the TFileQueue. PREPARECLIPFILE fills the pending remote file list
 * before it starts the clipboard agent. RECIVECLIPFILE puts numbered files back into the queue as
 * waiting transfers.
 */
#include "transfermon/commands.h"

#include "foundation/globalvars.h"
#include "foundation/writelog.h"
#include "frame/exceptiontext.h"
#include "frame/framevars.h"
#include "platform/system/json.h"
#include "transfermon/clipagentlauncher.h"
#include "transfermon/clipagentregistry.h"
#include "transfermon/clipfilelist.h"
#include "transfermon/globalvars.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace transfermon {

namespace {

const QString kDataInTag = QStringLiteral("[TFmain.CPipeRemoteDataIn]");
// The status of a transfer that is waiting to start. It decides setStartedNow and whether the
// window is raised.
const QString kWaiting = QStringLiteral("WAITING");

// The index n of a member named prefix + n (n in decimal as QString::number writes it), when it
// is below count; -1 otherwise.
int FileIndex(QByteArrayView name, QByteArrayView prefix, int count)
{
    if (!name.startsWith(prefix))
        return -1;
    const QByteArrayView digits = name.sliced(prefix.size());
    // Leading zeros are refused, so "idfile01" cannot stand for file 1. More than 10 digits can
    // never be below an int count, and 10 digits fit a qint64 without overflow. A bare prefix,
    // such as the message-wide "operation", has no digits and is refused here.
    if (digits.isEmpty() || digits.size() > 10 || (digits.size() > 1 && digits.front() == '0'))
        return -1;
    qint64 n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    // Example: prefix "idfile", name "idfile12", count 5 gives n = 12, which is not below 5, so
    // the result is -1.
    return n < count ? int(n) : -1;
}

} // namespace

QString ReadText(const platform::JsonValue &member)
{
    return member.text();
}

// Plain decimal text ("-" and up to 18 digits) is read at once; anything else as
// QByteArray::toLongLong reads it (spaces around, a '+').
std::int64_t ReadNumber(QByteArrayView text, bool *ok)
{
    const bool negative = text.startsWith('-');
    const QByteArrayView digits = text.sliced(negative ? 1 : 0);
    // Up to 18 digits always fit an int64, whose largest value has 19 digits, so the fast loop
    // cannot overflow. A lone "-" gives no digits and falls through to toLongLong, which fails on
    // it.
    if (digits.isEmpty() || digits.size() > 18)
        return text.toLongLong(ok);
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return text.toLongLong(ok);
        value = value * 10 + (c - '0');
    }
    *ok = true;
    // Example: "-42" takes the fast path, digits "42", value 42, result -42 with ok true. "+7" or
    // " 7" go to toLongLong instead.
    return negative ? -value : value;
}

std::int32_t ReadInt32(const platform::JsonValue &member)
{
    bool ok = false;
    const std::int64_t value = ReadNumber(member.utf8(), &ok);
    // The int64 read is range-checked: "3000000000" reads fine as an int64 but lies outside int32,
    // so it gives 0.
    return ok && value >= INT32_MIN && value <= INT32_MAX ? std::int32_t(value) : 0;
}

std::int64_t ReadInt64(const platform::JsonValue &member)
{
    bool ok = false;
    const std::int64_t value = ReadNumber(member.utf8(), &ok);
    return ok ? value : 0;
}

bool ReadFlag(const platform::JsonValue &member)
{
    // Mostly "0" or "1": one character reads as the number it is.
    const QByteArrayView text = member.utf8();
    if (text.size() == 1)
        return text.front() == '1';
    // Longer text goes through the number reader: "01" reads as 1 and gives true, and " 1" is
    // trimmed by toLongLong and also gives true.
    return ReadInt32(member) == 1;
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
    // The match is exact and case-sensitive; a name differing only in case counts as unknown.
    const auto entry = std::find_if(std::begin(kCommands), std::end(kCommands),
                                    [&](const Entry &e) { return e.command == command; });
    if (entry == std::end(kCommands)) {
        return false;
    }
    // A handler that throws is logged here, and Dispatch still returns true because the command
    // was a known one.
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
    const platform::JsonValue state = message.root().member("state");
    if (!state) {
        return;
    }
    // A missing state leaves the mode as it is. Any text other than "1", including "true", turns
    // it off.
    const bool on = ReadText(state) == QStringLiteral("1");
    GV_DebugMode = on;
    GF_WriteLog(on ? QStringLiteral("DEBUG MODE ON") : QStringLiteral("DEBUG MODE OFF"), true);
}

void TMasterCommands::CtrDisconnect(const platform::JsonReader &message)
{
    const QString control = ReadText(message.root().member("control"));
    // A missing or empty control is ignored.
    if (!control.isEmpty()) {
        m_host.ControlDisconnect(control);
    }
}

void TMasterCommands::SetClip(const platform::JsonReader &message)
{
    const QString text = ReadText(message.root().member("txt"));
    // An empty or missing txt is not passed on to the host.
    if (!text.isEmpty()) {
        m_host.SetClip(text);
    }
}

void TMasterCommands::PrepareClipFile(const platform::JsonReader &message)
{
    const QString tag = kDataInTag + QStringLiteral(" PREPARECLIPFILE ");
    GF_WriteLog(tag, false);
    const auto [files, utilspathMember, peerMember] =
        message.root().members({"files", "utilspath", "peer"});
    if (!files) {
        GF_WriteLog(tag + QStringLiteral("without its file list (files): ignored"), true);
        return;
    }
    const QString utilspath = ReadText(utilspathMember);
    // The peer is stored before utilspath is checked, so GV_ClipboardPeer changes even when the
    // message is then ignored.
    if (peerMember) {
        GV_ClipboardPeer = ReadText(peerMember);
    }
    if (utilspath.isEmpty()) {
        GF_WriteLog(tag + QStringLiteral("without the clipboard agent's path (utilspath): ignored"),
                    true);
        return;
    }
    int count = 0;
    // A files member that is not an array counts as 0 files. No new list is then created, but the
    // agent is still started.
    if (files.isArray()) {
        count = files.childCount();
    } else {
        GF_WriteLog(tag + QStringLiteral("files is not an array"), false);
    }
    GF_WriteLog(tag + QStringLiteral("files ") + QString::number(count), false);
    if (count > 0) {
        // A new record replaces any earlier one. It is bound to the peer just read, or to the
        // previous GV_ClipboardPeer when the message had no peer.
        GV_FileClipBoardReceived = std::make_unique<TFileClipBoardReceived>(GV_ClipboardPeer);
        for (const platform::JsonValue &file : files) {
            const auto [id, name, lastWrite, type, size] =
                file.members({"idfile", "filename", "lastWRite", "type", "filesize"});
            const QString idText = ReadText(id);
            const std::int64_t sizeValue = ReadInt64(size);
            // A file with no id, or with a size of 0 or less, is logged and left out. A missing or
            // unreadable filesize reads 0, so such a file is left out too, and the record may end
            // up with no files.
            if (idText.isEmpty() || sizeValue <= 0) {
                GF_WriteLog(tag + QStringLiteral("file ") + ReadText(name) +
                                QStringLiteral(" of size ") + QString::number(sizeValue) +
                                QStringLiteral(" left out"),
                            true);
                continue;
            }
            GV_FileClipBoardReceived->SetFileInClipboard(idText, ReadText(name), sizeValue,
                                                         ReadText(lastWrite), ReadText(type));
        }
    }
    // Agents that are already connected are told to stop before the new agent starts.
    if (GF_IsClipAgentConnected(GV_ConnectedIdOnPipe)) {
        GF_WriteLog(tag + QStringLiteral("SendStopPasteToClipAgent"), false);
        m_host.SendStopPasteToClipAgent();
    }
    const std::int32_t result =
        m_host.StartClipAgent(ClipAgentProgram(utilspath),
                              ClipAgentArguments(GV_ProcessID, GV_ClipboardPeer, GV_LogsFolder));
    // The result is an errno value, 0 meaning success; a host without a clipboard returns ENOSYS.
    // On failure the pending list is dropped, so GV_FileClipBoardReceived is null again.
    if (result != 0) {
        GF_WriteLog(tag + QStringLiteral("cannot start the clipboard agent ") + utilspath +
                        QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(result)),
                    true);
        GV_FileClipBoardReceived.reset();
    }
}

void TMasterCommands::FileTrans(const platform::JsonReader &message)
{
    const platform::JsonValue root = message.root();
    const auto [idfile, progress, status, filesize] =
        root.members({"idfile", "progress", "status", "filesize"});
    const QString id = ReadText(idfile);
    // A report without an idfile does nothing at all.
    if (id.isEmpty()) {
        return;
    }
    const QString statusText = ReadText(status);
    try {
        // Mostly a report of a known transfer, which takes only its state: the rest of the
        // members is looked for when the transfer is new.
        if (m_queue.reportKnown(id, statusText, ReadInt32(progress), ReadInt64(filesize),
                                statusText == kWaiting)) {
            return;
        }
        const auto [filename, destination, control, operation, onClipboard, dragDrop] =
            root.members(
                {"filename", "destination", "control", "operation", "OnClipboard", "DragDropFile"});
        // A new transfer is built from every member. Missing numbers read 0 and missing flags read
        // false.
        TFileInQueue item(id, ReadText(filename), ReadText(destination), ReadInt32(progress),
                          ReadText(control), statusText, ReadText(operation), ReadInt64(filesize),
                          ReadFlag(onClipboard), ReadFlag(dragDrop));
        item.setStartedNow(statusText == kWaiting);
        const bool appended = m_queue.report(item);
        // The window is raised only when report returns true and the transfer is waiting or the
        // window is hidden. Example: a new row with another status while the window is visible
        // does not raise it.
        if (appended && (statusText == kWaiting || !m_host.IsAppVisible())) {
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
    const QString language = ReadText(message.root().member("language"));
    // An empty language is ignored. Otherwise LanguageChanged is set together with the new
    // language.
    if (!language.isEmpty()) {
        GV_UILanguage = language;
        LanguageChanged = true;
    }
}

void TMasterCommands::SetShClip(const platform::JsonReader &message)
{
    const platform::JsonValue share = message.root().member("share");
    if (!share) {
        return;
    }
    // As with DEBUGMODE, only the text "1" turns sharing on; a missing share leaves it as it was.
    const bool on = ReadText(share) == QStringLiteral("1");
    GV_ShareClipboard = on;
    GF_WriteLog(kDataInTag + (on ? QStringLiteral("  GC_SETSHCLIP TRUE ")
                                 : QStringLiteral("  GC_SETSHCLIP FALSE ")),
                false);
}

void TMasterCommands::ReciveClipFile(const platform::JsonReader &message)
{
    const auto [numfilesMember, peerMember, operationMember] =
        message.root().members({"numfiles", "peer", "operation"});
    const std::int32_t numfiles = ReadInt32(numfilesMember);
    // A missing, non-numeric or non-positive count ends the command, as does an empty peer below.
    if (numfiles <= 0) {
        return;
    }
    const QString peer = ReadText(peerMember);
    const QString operation = ReadText(operationMember);
    if (peer.isEmpty()) {
        return;
    }
    // Every file needs members of its own, so a count beyond the message's members is false.
    const int members = message.root().childCount();
    int files = numfiles;
    if (files > members) {
        GF_WriteLog(kDataInTag + QStringLiteral(" RECIVECLIPFILE numfiles ") +
                        QString::number(numfiles) + QStringLiteral(" but only ") +
                        QString::number(members) + QStringLiteral(" members"),
                    true);
        // Example: numfiles 50 in a message with 9 members gives files = 9, with a log line.
        files = members;
    }
    // Each file's members (filename0, idfile0, ...) are picked up in one walk over the message.
    struct FileMembers
    {
        platform::JsonValue name, id, operation, size;
    };
    static constexpr struct
    {
        QByteArrayView prefix;
        // The member pointer lets one loop store a found member into whichever field its prefix
        // names.
        platform::JsonValue FileMembers::*field;
    } kFields[] = {{"filename", &FileMembers::name},
                   {"idfile", &FileMembers::id},
                   {"operation", &FileMembers::operation},
                   {"filesize", &FileMembers::size}};
    // There is one slot per file index, from 0 to files - 1. A slot whose members were not found
    // keeps them missing.
    std::vector<FileMembers> byFile(static_cast<std::size_t>(files));
    for (const platform::JsonValue &member : message.root()) {
        for (const auto &field : kFields) {
            // Example with files = 5: "idfile3" gives 3 and fills byFile[3].id, while "filesize7"
            // gives -1 and is ignored. The first prefix that matches wins.
            const int i = FileIndex(member.nameUtf8(), field.prefix, files);
            if (i >= 0) {
                byFile[std::size_t(i)].*field.field = member;
                break;
            }
        }
    }
    for (const FileMembers &file : byFile) {
        // Each file's values are its own: a member missing for one file is missing, not the
        // previous file's value; a file without its own operation has the message's.
        const QString name = ReadText(file.name);
        const QString id = ReadText(file.id);
        const QString fileOperation = file.operation ? ReadText(file.operation) : operation;
        const std::int64_t size = ReadInt64(file.size);
        // Incomplete files are skipped without a log line.
        if (name.isEmpty() || id.isEmpty() || size <= 0) {
            continue;
        }
        // The file is put back as a waiting transfer with no destination and progress 0. The peer
        // goes in the control position, OnClipboard is true and DragDropFile is false.
        m_queue.requeue(
            TFileInQueue(id, name, QString(), 0, peer, kWaiting, fileOperation, size, true, false));
    }
    // The window is raised even when every file was skipped.
    m_host.BringAppToFront();
}

} // namespace transfermon
