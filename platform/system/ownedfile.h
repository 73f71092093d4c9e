#pragma once
// Small files that another user must not be able to plant or redirect, such as a pid file in
// the data folder all users share. Reading accepts only a regular file, never through a
// symbolic link, that the effective user or root owns and that neither its group nor others
// may write; writing replaces the file through a new one renamed over it, so a symbolic link
// there is replaced, never followed. Any thread; nothing throws.

#include <QByteArray>
#include <QString>

namespace platform {

struct OwnedFileRead
{
    enum class Status
    {
        Missing, // nothing at the path
        Refused, // something there that is not to be trusted (see reason)
        Read
    };
    Status status = Status::Missing;
    QByteArray bytes;
    QString reason; // why it was refused, or the read error
};

// Files larger than this are refused: the files read this way hold a few lines.
inline constexpr qint64 kOwnedFileMaxBytes = 1 << 20;

OwnedFileRead readOwnedFile(const QString &path);

// Replaces path with bytes (readable by all, writable by the owner); false, with the reason in
// error, when it cannot, and then the old file stays as it was.
bool replaceOwnedFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Removes path itself (a symbolic link, not its target); true when nothing is there afterwards.
bool removeOwnedFile(const QString &path);

} // namespace platform
