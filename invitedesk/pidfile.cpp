/*
 * Keeps the shared pid_inbox.ini: WriteInboxPid merges [inbox] pid into the file's readable
 * content and replaces the file, ReadRemotePid takes [remote] pid from it, and RemoveInboxPidFile
 * deletes it. Both reads use owned trust, so a refused file is treated like a missing one except
 * for a log line.
 */
#include "invitedesk/pidfile.h"

#include "foundation/globalvars.h"
#include "foundation/ini.h"
#include "foundation/initext.h"
#include "foundation/writelog.h"
#include "platform/system/settingsfile.h"

namespace invitedesk {

QString GF_InboxPidFile()
{
    return GV_AppDataFolder + QStringLiteral("pid_inbox.ini");
}

bool WriteInboxPid(const QString &file, std::int32_t pid)
{
    const platform::SettingsFileRead old =
        platform::readSettingsFile(file, platform::FileTrust::Owned);
    // What cannot be trusted is replaced, not kept.
    TIniText ini = old.status == platform::SettingsFileRead::Status::Read
                       ? TIniText::fromBytes(old.bytes)
                       : TIniText();
    ini.setValue(QStringLiteral("inbox"), QStringLiteral("pid"),
                 IniEncodeValue(QString::number(pid)));
    return platform::replaceOwnedFile(file, ini.toBytes());
}

std::optional<std::int32_t> ReadRemotePid(const QString &file)
{
    const platform::SettingsFileRead read =
        platform::readSettingsFile(file, platform::FileTrust::Owned);
    switch (read.status) {
    case platform::SettingsFileRead::Status::Missing:
        return std::nullopt;
    // Returns nothing rather than 0, so the caller keeps the master pid it already has; the reason
    // goes to the log.
    case platform::SettingsFileRead::Status::Refused:
        GF_WriteLog(QStringLiteral("[TFmain.FormCreate] ") + file +
                        QStringLiteral(" ignored, the master's process id stays: ") + read.reason,
                    true);
        return std::nullopt;
    case platform::SettingsFileRead::Status::Read:
        break;
    }
    const QString value =
        IniReadStringFrom(TIniText::fromBytes(read.bytes), QStringLiteral("remote"),
                          QStringLiteral("pid"), QString(), true);
    bool ok = false;
    const std::int32_t pid = value.toInt(&ok);
    // An empty or non-numeric value such as "12a" fails toInt and yields 0, unlike the nullopt for
    // no file.
    return ok ? pid : 0;
}

void RemoveInboxPidFile(const QString &file)
{
    platform::removeOwnedFile(file);
}

} // namespace invitedesk
