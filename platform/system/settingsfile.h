#pragma once
// The one way the programs read their settings, language, pass-phrase and pid files, which sit
// in folders other users and programs can write to. A read never blocks on what is planted
// there (a FIFO, a device), takes only a regular file and at most kSettingsFileMaxBytes. Files
// whose contents decide trust (pass phrases, pids) are read with FileTrust::Owned: never
// through a symbolic link, and only when the effective user or root owns them and neither
// their group nor others may write them. Writing replaces the file through a new one renamed
// over it, so a symbolic link there is replaced, never followed. Any thread; nothing throws.

#include <QByteArray>
#include <QString>

namespace platform {

enum class FileTrust
{
    Any,  // any owner; a symbolic link is followed
    Owned // see above
};

struct SettingsFileRead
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

// Files larger than this are refused: the largest read this way, a language file, holds a few
// hundred lines.
inline constexpr qint64 kSettingsFileMaxBytes = 4 << 20;

SettingsFileRead readSettingsFile(const QString &path, FileTrust trust);

// Replaces path with bytes (readable by all, writable by the owner); false, with the reason in
// error, when it cannot, and then the old file stays as it was.
bool replaceOwnedFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Removes path itself (a symbolic link, not its target); true when nothing is there afterwards.
bool removeOwnedFile(const QString &path);

} // namespace platform
