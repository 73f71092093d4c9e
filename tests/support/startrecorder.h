#pragma once
// A program starter that starts nothing and remembers what it was asked, in order:
// "start <program>|<arguments joined by |>" and "end <grace in ms>". Test thread only.

#include "platform/system/processjob.h"

class StartRecorder final : public platform::ProgramStarter
{
public:
    std::optional<qint64> start(const QString &program, const QStringList &arguments,
                                Failure *failure = nullptr) override
    {
        calls << QStringLiteral("start ") + program + QLatin1Char('|') + arguments.join(u'|');
        if (fail && failure)
            *failure = {fail, QStringLiteral("cannot")};
        return fail ? std::nullopt : std::optional<qint64>(777);
    }
    void endRunning(int graceMs) override { calls << QStringLiteral("end %1").arg(graceMs); }

    QStringList calls;
    int fail = 0; // an errno value every start fails with; 0: starts succeed
};
