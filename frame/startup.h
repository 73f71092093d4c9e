#pragma once
// The start-up steps the programs share, and their orderly end. Each program's start-up calls
// them in its own order, with its own switch table, log name and gate:
//   ReadSwitches(table)          the program's switches into their globals
//   FillProcessFacts()           user name, version, process and session ids
//   FillFolders()                the product's data, logs and language folders
//   CreateLog(base, prefix)      GV_Log, and "DEBUG MODE ON" when asked and debug logging is on
//   PassesGate(gate)             false (after the gate's line) when the program must end now
//   RunMainForm(...)             the application, the main form and the loop, then the end
//   EndProgram(code)             drains the log; every orderly end returns through it
// Main thread only, before any other thread of the program starts (RunMainForm excepted).

#include "frame/masterlink.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <variant>

class QWidget;

namespace frame {

// One switch of a program's table: an integer (not a number: 0), a text, or a flag that is
// true only for the value "1".
struct Switch
{
    QString name;
    std::variant<std::int32_t *, QString *, bool *, std::atomic<bool> *> target;
};

// In table order, from the process command line (GF_SetCommandLine) or from a given one.
void ReadSwitches(std::span<const Switch> table);
void ReadSwitchesFrom(const QString &commandLine, std::span<const Switch> table);

// GV_UserName, GV_ExeVersion, GV_ProcessID, GV_SessionID.
void FillProcessFacts();

// GV_AppDataFolder = common app-data folder + "CorvaneRemote/"; GV_LogsFolder = that +
// "Logs/" (in multi-user mode + the session id with at least three digits + "/");
// GV_LangFolder = that + "Lang/". Reads GV_MultiUser and GV_SessionID.
void FillFolders();
QString LogsFolderFor(const QString &appDataFolder, bool multiUser, std::int32_t sessionId);

// An empty GV_UILanguage becomes "English".
void DefaultUILanguage();

// GV_Log := the log GV_LogsFolder + baseName + "_yyyymmdd.log" with the line prefix; with
// announceDebugMode and debug logging on, the debug line "DEBUG MODE ON" follows. The log lives
// until the process ends.
void CreateLog(const QString &baseName, const QString &prefix, bool announceDebugMode);

// Without a master process id (GV_FatherPID 0) the program must end, unless the development run
// mode lets it run (devRunPasses); the refusal line, if any, is written first.
struct Gate
{
    bool devRunPasses = false;
    LogText refusal;
};
bool PassesGate(const Gate &gate);

// Picks the "xcb" platform when DISPLAY is set and QT_QPA_PLATFORM is not.
void SelectPlatform();

using MainFormFactory = std::function<std::unique_ptr<QWidget>()>;

// Builds the application (seeing only argv0, never the program's switches; the last window
// closing does not quit; an exception thrown by an event handler is logged and the loop goes
// on), creates the main form (its creation runs now), registers it with the window helpers,
// shows it when showAtStart, and runs the loop until the form has closed. SIGTERM, SIGINT and
// SIGHUP close the form (and end the loop even if it refuses), and so does the end of the
// master process whose pid masterPid holds once the form exists (its creation may name another
// master; 0: none, nothing to watch; where the system cannot watch it, one error line). Without
// a session bus that answers, the program keeps off D-Bus (platform/desktop/sessionbus.h; one
// error line when a bus is there but does not answer). Then the orderly end: AppClosing set, the
// dispatcher shut down (releasing any thread waiting on the main thread), the form destroyed (its
// threads stop and are joined), the log drained. Returns the loop's exit code (0 after a signal or
// the master's end).
int RunMainForm(const char *argv0, const MainFormFactory &createMainForm, bool showAtStart,
                const std::int32_t &masterPid);

// Drains the log (bounded, about 2 s) and gives back exitCode; while unjoined work still runs
// (foundation/simplethread.h), ends the process here with exitCode instead, skipping the static
// clean-up that would wait for it.
int EndProgram(int exitCode);

} // namespace frame
