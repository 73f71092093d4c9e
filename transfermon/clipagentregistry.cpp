/*
 * Holds the monitor's registry and the free functions that search it, append to it and prune it.
 * Each function takes the vector as a parameter and scans it linearly.
 */
#include "transfermon/clipagentregistry.h"

#include "foundation/writelog.h"
#include "frame/exceptiontext.h"

#include <algorithm>

namespace transfermon {

TConnectedIdsOnPipe GV_ConnectedIdOnPipe;

std::int32_t GF_FindClientConnection(const TConnectedIdsOnPipe &ids, const QString &idRemote)
{
    const auto it = std::find_if(ids.begin(), ids.end(), [&](const TConnectedIdOnPipe &entry) {
        return entry.idRemote == idRemote;
    });
    // -1 is the value that means no entry; callers test for it.
    return it == ids.end() ? -1 : it->idConnection;
}

bool GF_AddNewClientConnected(TConnectedIdsOnPipe &ids, const QString &idRemote,
                              std::int32_t idConnection, const QString &App)
{
    try {
        // If push_back throws, the catch logs the text and returns false, so the exception never
        // reaches the caller.
        ids.push_back({idRemote, idConnection, App});
        return true;
    } catch (...) {
        GF_WriteLog(QStringLiteral("[GF_AddNewClientConnected] EX ") +
                        frame::currentExceptionText(),
                    false);
        return false;
    }
}

void GF_RemoveClientConnection(TConnectedIdsOnPipe &ids, std::int32_t idConnection)
{
    const auto it = std::find_if(ids.begin(), ids.end(), [&](const TConnectedIdOnPipe &entry) {
        return entry.idConnection == idConnection;
    });
    // A connection that is not registered leaves the vector untouched.
    if (it != ids.end())
        ids.erase(it);
}

void GF_RemoveAllClientConnections(TConnectedIdsOnPipe &ids, std::int32_t idConnection)
{
    // Unlike GF_RemoveClientConnection, this also removes duplicates, such as a connection that
    // sent IAMTHIS twice.
    std::erase_if(
        ids, [&](const TConnectedIdOnPipe &entry) { return entry.idConnection == idConnection; });
}

bool GF_IsClipAgentConnected(const TConnectedIdsOnPipe &ids)
{
    // Scanning backwards does not change the result: any matching entry gives true, and an empty
    // registry gives false.
    return std::any_of(ids.rbegin(), ids.rend(), [](const TConnectedIdOnPipe &entry) {
        return entry.App == QStringView(kClipAgentApp);
    });
}

} // namespace transfermon
