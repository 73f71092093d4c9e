#pragma once
// The processes connected to the clipboard agents' pipe that said who they are (IAMTHIS): which
// peer each serves, on which connection, under which name. Entries keep the order of
// registration; nothing stops two from sharing a peer or a connection, and every look-up takes
// the first match from the start. Plain data and free functions; main thread.

#include <QString>

#include <cstdint>
#include <vector>

namespace transfermon {

struct TConnectedIdOnPipe
{
    QString idRemote;              // the peer the process serves (PeerID of IAMTHIS)
    std::int32_t idConnection = 0; // the agent pipe's connection id
    QString App;                   // the name it announced; "ClipAgent" for a clipboard agent
};

using TConnectedIdsOnPipe = std::vector<TConnectedIdOnPipe>;

// The name a clipboard agent announces.
inline constexpr char16_t kClipAgentApp[] = u"ClipAgent";

// The monitor's registry; main thread.
extern TConnectedIdsOnPipe GV_ConnectedIdOnPipe;

// The connection of the first entry for that peer (exact comparison); -1 when there is none.
std::int32_t GF_FindClientConnection(const TConnectedIdsOnPipe &ids, const QString &idRemote);
// Appends an entry; false (after a debug line) when it could not be added.
bool GF_AddNewClientConnected(TConnectedIdsOnPipe &ids, const QString &idRemote,
                              std::int32_t idConnection, const QString &App);
// Removes the first entry of that connection; the rest keep their order.
void GF_RemoveClientConnection(TConnectedIdsOnPipe &ids, std::int32_t idConnection);
// Removes every entry of that connection (it has ended).
void GF_RemoveAllClientConnections(TConnectedIdsOnPipe &ids, std::int32_t idConnection);
// Whether an entry's App is exactly "ClipAgent".
bool GF_IsClipAgentConnected(const TConnectedIdsOnPipe &ids);

} // namespace transfermon
