#include "frame/startup.h"

#include "foundation/globalvars.h"
#include "foundation/processfunctions.h"
#include "foundation/simplethread.h"
#include "foundation/switches.h"
#include "foundation/txtfilelog.h"
#include "foundation/writelog.h"
#include "frame/dispatcher.h"
#include "frame/endsignals.h"
#include "frame/exceptiontext.h"
#include "frame/framevars.h"
#include "frame/framewake.h"
#include "frame/guardedapplication.h"
#include "frame/windowhelpers.h"
#include "platform/desktop/sessionbus.h"
#include "platform/system/processendwatch.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <utility>

#include <unistd.h>

namespace frame {

namespace {

// Owns the program's log until the process ends; GV_Log is cleared before the log goes.
struct LogHolder
{
    std::unique_ptr<TTxtFileLog> log;
    ~LogHolder() { GV_Log = nullptr; }
};

LogHolder &logHolder()
{
    static LogHolder holder;
    return holder;
}

// Watches the main form: ends the loop once the form has really closed (its close event
// accepted; the form is asked first, so a form that refuses to close keeps the program
// running), and wakes the frame threads when it is shown (a hidden window may have held up the
// language handler).
class FormWatcher : public QObject
{
public:
    explicit FormWatcher(QWidget *form)
        : m_form(form)
    {
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_form)
            return false;
        if (event->type() == QEvent::Show)
            frameWake().notify();
        if (event->type() != QEvent::Close)
            return false;
        try {
            static_cast<QObject *>(m_form)->event(event);
        } catch (...) {
            GF_WriteLog("[UN_Startup.FormWatcher] EX " + currentExceptionText(), true);
        }
        if (event->isAccepted())
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                Qt::QueuedConnection);
        return true;
    }

private:
    QWidget *m_form;
};

// The orderly end, once, whichever asks first (a termination signal, the master's end): the
// form is closed as by its own close, and the loop ends even if the form refuses.
class OrderlyEnd
{
public:
    explicit OrderlyEnd(QWidget &form)
        : m_form(form)
    {}

    void operator()(const LogText &why)
    {
        if (std::exchange(m_ending, true))
            return;
        GF_WriteLog(why.text, why.error);
        if (!m_form.close())
            QCoreApplication::exit(0);
    }

private:
    QWidget &m_form;
    bool m_ending = false;
};

// The master's pipe carries its pid in its name, so a program whose master has ended can never
// reach another one: it ends with it. Without a master (pid 0) there is nothing to watch.
void WatchMaster(platform::ProcessEndWatch &watch, std::int32_t masterPid, OrderlyEnd &end)
{
    if (masterPid <= 0)
        return;
    const QString pid = QString::number(masterPid);
    QObject::connect(&watch, &platform::ProcessEndWatch::ended, &watch, [&end, pid] {
        end({QStringLiteral("[UN_Startup.RunMainForm] master process ") + pid +
                 QStringLiteral(" ended"),
             true});
    });
    QString error;
    if (!watch.watch(masterPid, &error))
        GF_WriteLog(QStringLiteral("[UN_Startup.RunMainForm] cannot watch master process ") + pid +
                        QStringLiteral(": ") + error,
                    true);
}

} // namespace

void ReadSwitches(std::span<const Switch> table)
{
    ReadSwitchesFrom(GF_CommandLine(), table);
}

void ReadSwitchesFrom(const QString &commandLine, std::span<const Switch> table)
{
    for (const Switch &entry : table) {
        const QString value = GF_GetParamValueFrom(commandLine, entry.name, QString());
        std::visit(
            [&](auto *target) {
                using Target = std::remove_pointer_t<decltype(target)>;
                if constexpr (std::is_same_v<Target, std::int32_t>)
                    *target = GF_GetParamValueIntFrom(commandLine, entry.name, 0);
                else if constexpr (std::is_same_v<Target, QString>)
                    *target = value;
                else
                    *target = value == QLatin1String("1");
            },
            entry.target);
    }
}

void FillProcessFacts()
{
    GV_UserName = GF_GetUserName();
    GV_ExeVersion = GF_GetFileVersion(QString());
    GV_ProcessID = GF_GetAppProcessId();
    GV_SessionID = GF_GetSessionId(GV_ProcessID);
}

QString LogsFolderFor(const QString &appDataFolder, bool multiUser, std::int32_t sessionId)
{
    QString folder = appDataFolder + QStringLiteral("Logs/");
    if (multiUser)
        folder += QStringLiteral("%1/").arg(sessionId, 3, 10, QLatin1Char('0'));
    return folder;
}

void FillFolders()
{
    GV_AppDataFolder = GF_GetCommonAppDataFolder() + QStringLiteral("CorvaneRemote/");
    GV_LogsFolder = LogsFolderFor(GV_AppDataFolder, GV_MultiUser, GV_SessionID);
    GV_LangFolder = GV_AppDataFolder + QStringLiteral("Lang/");
}

void DefaultUILanguage()
{
    if (GV_UILanguage.isEmpty())
        GV_UILanguage = QStringLiteral("English");
}

void CreateLog(const QString &baseName, const QString &prefix, bool announceDebugMode)
{
    auto log =
        std::make_unique<TTxtFileLog>(GV_LogsFolder + baseName, QStringLiteral(".log"), true);
    log->setPrefix(prefix);
    GV_Log = log.get();
    logHolder().log = std::move(log); // a log replaced here (tests) is no longer reachable
    if (announceDebugMode && GV_DebugMode.load())
        GF_WriteLog(QStringLiteral("DEBUG MODE ON"), false);
}

bool PassesGate(const Gate &gate)
{
    if (GV_FatherPID != 0 || (gate.devRunPasses && GF_IsUnderDebugger()))
        return true;
    if (!gate.refusal.text.isEmpty())
        GF_WriteLog(gate.refusal.text, gate.refusal.error);
    return false;
}

void SelectPlatform()
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

int RunMainForm(const char *argv0, const MainFormFactory &createMainForm, bool showAtStart,
                const std::int32_t &masterPid)
{
    // From here a termination signal ends the program in order; one that comes while the form
    // is being made waits for the loop.
    EndSignals::install();
    SelectPlatform();
    // Before anything (the toolkit included) connects to the bus.
    if (const QString why = platform::KeepOffAbsentSessionBus(); !why.isEmpty())
        GF_WriteLog(QStringLiteral("[UN_Startup.RunMainForm] session bus not usable (") + why +
                        QStringLiteral("): running without it"),
                    true);
    int argc = 1;
    QByteArray name(argv0);
    char *argv[] = {name.data(), nullptr};
    GuardedApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    int exitCode = 1;
    std::unique_ptr<QWidget> form;
    try {
        form = createMainForm();
        GF_SetMainForm(form.get());
        FormWatcher watcher(form.get());
        OrderlyEnd end(*form);
        EndSignals endSignals([&end](int signal) {
            end({QStringLiteral("[UN_Startup.RunMainForm] ") + EndSignals::name(signal), false});
        });
        // After the form's creation, which may have named another master.
        platform::ProcessEndWatch masterWatch;
        WatchMaster(masterWatch, masterPid, end);
        if (showAtStart)
            form->show();
        exitCode = QApplication::exec();
    } catch (...) {
        GF_WriteLog("[UN_Startup.RunMainForm] EX " + currentExceptionText(), true);
    }

    // The threads may be waiting on the main thread: release them before joining them.
    AppClosing = true;
    GF_ShutdownDispatcher();
    GF_SetMainForm(nullptr);
    form.reset();
    return EndProgram(exitCode);
}

int EndProgram(int exitCode)
{
    GF_FlushLog();
    // Work stuck in a call that never returned would hold the static clean-up for good (or meet
    // what it frees): everything the end owes is done, so leave without it.
    if (TUnjoinedWork::AnyRunning()) {
        std::fflush(nullptr);
        ::_exit(exitCode);
    }
    return exitCode;
}

} // namespace frame
