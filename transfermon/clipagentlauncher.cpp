/*
 * Builds the clipboard agent's program path and argument list, and starts it through a
 * ProgramStarter, turning a failure into an errno value.
 */
#include "transfermon/clipagentlauncher.h"

#include "platform/system/processjob.h"

#include <cerrno>

namespace transfermon {

QString ClipAgentProgram(const QString &utilsPath)
{
    // Only a pair of quotes is removed: "a b" in quotes becomes a b, two quotes alone become
    // empty, and a single quote stays as it is.
    if (utilsPath.size() >= 2 && utilsPath.startsWith(u'"') && utilsPath.endsWith(u'"'))
        return utilsPath.mid(1, utilsPath.size() - 2);
    return utilsPath;
}

QStringList ClipAgentArguments(std::int64_t processId, const QString &peer,
                               const QString &logsFolder)
{
    return {QString::number(processId), peer, QStringLiteral("1"),
            QLatin1Char(' ') + logsFolder + QLatin1Char(' ')};
}

std::int32_t GF_EseguiProcessoEx(platform::ProgramStarter &job, const QString &exe,
                                 std::int64_t &ProcessId, const QStringList &params)
{
    platform::ProgramStarter::Failure failure;
    const std::optional<qint64> pid = job.start(exe, params, &failure);
    if (!pid)
        return failure.code != 0 ? failure.code : EINVAL;
    ProcessId = *pid;
    return 0;
}

} // namespace transfermon
