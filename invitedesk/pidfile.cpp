#include "invitedesk/pidfile.h"

#include "foundation/globalvars.h"
#include "foundation/ini.h"
#include "foundation/initext.h"
#include "foundation/writelog.h"
#include "platform/system/ownedfile.h"

namespace invitedesk {

QString GF_InboxPidFile()
{
    return GV_AppDataFolder + QStringLiteral("pid_inbox.ini");
}

bool WriteInboxPid(const QString &file, std::int32_t pid)
{
    const platform::OwnedFileRead old = platform::readOwnedFile(file);
    // What cannot be trusted is replaced, not kept.
    TIniText ini = old.status == platform::OwnedFileRead::Status::Read
                       ? TIniText::fromBytes(old.bytes)
                       : TIniText();
    ini.setValue(QStringLiteral("inbox"), QStringLiteral("pid"),
                 IniEncodeValue(QString::number(pid)));
    return platform::replaceOwnedFile(file, ini.toBytes());
}

std::optional<std::int32_t> ReadRemotePid(const QString &file)
{
    const platform::OwnedFileRead read = platform::readOwnedFile(file);
    switch (read.status) {
    case platform::OwnedFileRead::Status::Missing:
        return std::nullopt;
    case platform::OwnedFileRead::Status::Refused:
        GF_WriteLog(QStringLiteral("[TFmain.FormCreate] ") + file +
                        QStringLiteral(" ignored, the master's process id stays: ") + read.reason,
                    true);
        return std::nullopt;
    case platform::OwnedFileRead::Status::Read:
        break;
    }
    const QString value =
        IniReadStringFrom(TIniText::fromBytes(read.bytes), QStringLiteral("remote"),
                          QStringLiteral("pid"), QString(), true);
    bool ok = false;
    const std::int32_t pid = value.toInt(&ok);
    return ok ? pid : 0;
}

void RemoveInboxPidFile(const QString &file)
{
    platform::removeOwnedFile(file);
}

} // namespace invitedesk
