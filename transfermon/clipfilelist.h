#pragma once
// The files of the remote side's clipboard, as the master announced them with PREPARECLIPFILE,
// kept for the clipboard agent that asks for them. A record is the list of one peer; the monitor
// keeps at most one (GV_FileClipBoardReceived), and none while no remote files are pending.
// Plain values; main thread.

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace transfermon {

// One file of the remote clipboard; the master's texts are kept as sent.
class TClipoardFileInfo
{
public:
    TClipoardFileInfo(QString el_id, QString el_fileName, std::int64_t el_size,
                      QString el_LastWrite, QString el_FType);

    const QString &FileId() const { return _id; }
    const QString &FileName() const { return _fileName; }
    std::int64_t FileSize() const { return _size; }
    const QString &FileLastWrite() const { return _LastWrite; }
    const QString &FileType() const { return _FType; }

private:
    QString _id;
    QString _fileName;
    std::int64_t _size = 0;
    QString _LastWrite;
    QString _FType;
};

// The remote clipboard's file list for one peer, in the order the files were added.
class TFileClipBoardReceived
{
public:
    explicit TFileClipBoardReceived(QString PeerID);

    const QString &PeerID() const { return _peer_id; }
    const std::vector<TClipoardFileInfo> &Values() const { return _values; }

    // Appends one file; a failure is logged and leaves the list as it was.
    void SetFileInClipboard(const QString &idfile, const QString &filename, std::int64_t size,
                            const QString &LastWrite, const QString &Ftype);
    // No peer and no files; the record stays usable.
    void Clear();

private:
    QString _peer_id;
    std::vector<TClipoardFileInfo> _values;
};

// The pending remote clipboard files, or null when none are pending; main thread.
extern std::unique_ptr<TFileClipBoardReceived> GV_FileClipBoardReceived;

} // namespace transfermon
