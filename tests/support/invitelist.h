#pragma once
// The master's INVITELIST line, as the tests and benchmarks send it.

#include <QList>
#include <QString>

struct TestInvite
{
    QString id;
    QString code;
    QString note;
    QString from; // remoteIdFrom
    QString arrival = QStringLiteral("2025-07-12 08:00");
};

// {"command":"INVITELIST","invites":[{"id",...,"arrivalDate"}, ...]}
QString InviteListLine(const QList<TestInvite> &invites);
