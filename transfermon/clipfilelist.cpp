/*
 * Defines the bodies of the two remote-clipboard file-list types and the single pending record. A
 * record is created for one peer, filled one file at a time through SetFileInClipboard, and
 * emptied by Clear without being destroyed.
 */
#include "transfermon/clipfilelist.h"

#include "foundation/writelog.h"
#include "frame/exceptiontext.h"

#include <utility>

namespace transfermon {

// Null until PREPARECLIPFILE finds at least one file in its list; it is reset to null when the
// clipboard agent cannot be started.
std::unique_ptr<TFileClipBoardReceived> GV_FileClipBoardReceived;

TClipoardFileInfo::TClipoardFileInfo(QString el_id, QString el_fileName, std::int64_t el_size,
                                     QString el_LastWrite, QString el_FType)
    : _id(std::move(el_id))
    , _fileName(std::move(el_fileName))
    , _size(el_size)
    , _LastWrite(std::move(el_LastWrite))
    , _FType(std::move(el_FType))
{}

TFileClipBoardReceived::TFileClipBoardReceived(QString PeerID)
    : _peer_id(std::move(PeerID))
{}

void TFileClipBoardReceived::SetFileInClipboard(const QString &idfile, const QString &filename,
                                                std::int64_t size, const QString &LastWrite,
                                                const QString &Ftype)
{
    // The exception is logged and swallowed, so a caller adding many files keeps the files it has
    // already added and can go on adding more.
    try {
        _values.emplace_back(idfile, filename, size, LastWrite, Ftype);
    } catch (...) {
        GF_WriteLog(QStringLiteral("[TFileClipBoardReceived.SetFileInClipboard] EX ") +
                        frame::currentExceptionText(),
                    false);
    }
}

void TFileClipBoardReceived::Clear()
{
    // Both parts are emptied, so PeerID() then reads as empty text.
    _peer_id.clear();
    _values.clear();
}

} // namespace transfermon
