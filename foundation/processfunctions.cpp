/*
 * Thin wrappers over the platform layer that narrow its process and session ids to int32 for the
 * callers.
 */
#include "foundation/processfunctions.h"

#include "platform/system/processinfo.h"

QString GF_GetUserName()
{
    return platform::currentUserName();
}

QString GF_GetFileVersion(const QString &fileName)
{
    // Only the program's own version is known, taken from the CORVANE_VERSION_STRING macro at
    // build time; any other name gives an empty string.
    if (fileName.isEmpty()) {
        return QStringLiteral(CORVANE_VERSION_STRING);
    }
    return {};
}

std::int32_t GF_GetAppProcessId()
{
    return static_cast<std::int32_t>(platform::currentProcessId());
}

std::int32_t GF_GetSessionId(std::int32_t processId)
{
    return static_cast<std::int32_t>(platform::sessionIdOf(processId));
}

QString GF_GetCommonAppDataFolder()
{
    return platform::commonAppDataFolder();
}

bool GF_IsUnderDebugger()
{
    return platform::isDevelopmentRun();
}

bool PF_processExists(const QString &exeName, std::int32_t sessionId)
{
    // Session ids are unsigned; the cast undoes the one in GF_GetSessionId.
    return platform::processRunsInSession(exeName, static_cast<std::uint32_t>(sessionId));
}
