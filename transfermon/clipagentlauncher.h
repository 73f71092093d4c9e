#pragma once
// Starting the clipboard agent: its program from the master's "utilspath", its argument list,
// and the start inside the job that ends the agents with the monitor. Main thread.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace platform {
class ProgramStarter;
}

namespace transfermon {

// The agent's program: utilspath with one pair of enclosing double quotes taken off.
QString ClipAgentProgram(const QString &utilsPath);

// The agent's arguments: the monitor's process id, the peer it serves, "1", and the logs folder
// with a blank before and after it (the agent expects them). Each is one argument, blanks and
// quotes included.
QStringList ClipAgentArguments(std::int64_t processId, const QString &peer,
                               const QString &logsFolder);

// Starts exe with params in the job: 0, with ProcessId set, when it runs; otherwise an errno
// value telling why not.
std::int32_t GF_EseguiProcessoEx(platform::ProgramStarter &job, const QString &exe,
                                 std::int64_t &ProcessId, const QStringList &params);

} // namespace transfermon
