/*
 * Builds one INVITELIST command object with platform::JsonWriter, with one nested object per
 * invite in list order, and returns its text.
 */
#include "support/invitelist.h"

#include "platform/system/json.h"

QString InviteListLine(const QList<TestInvite> &invites)
{
    platform::JsonWriter json;
    json.beginObject();
    json.add(QStringLiteral("command"), QStringLiteral("INVITELIST"));
    json.beginArray(QStringLiteral("invites"));
    for (const TestInvite &invite : invites) {
        json.beginObject();
        // TestInvite's from and arrival go out under the names remoteIdFrom and arrivalDate. An
        // empty list still gives an empty invites array.
        json.add(QStringLiteral("id"), invite.id);
        json.add(QStringLiteral("code"), invite.code);
        json.add(QStringLiteral("note"), invite.note);
        json.add(QStringLiteral("remoteIdFrom"), invite.from);
        json.add(QStringLiteral("arrivalDate"), invite.arrival);
        json.endObject();
    }
    json.endArray();
    json.endObject();
    return json.text();
}
