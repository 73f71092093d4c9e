/*
 * Looks up the system proxy through one shared ProxyLookups instance, built on first use and
 * living until exit, and turns its answer into a call of report.
 */
#include "trayagent/networkfunctions.h"

#include "foundation/writelog.h"
#include "platform/desktop/systemproxy.h"

#include <QUrl>

namespace trayagent {

namespace {

platform::ProxyLookups &Lookups()
{
    static platform::ProxyLookups lookups;
    return lookups;
}

} // namespace

void NF_GetSystemProxy(QObject *context, TProxyReport report)
{
    Lookups().lookUp(
        context, QUrl(QStringLiteral("https://www.example.com/")), kProxyWait,
        [report = std::move(report)](const platform::ProxyLookups::Answer &answer) {
            // A timeout is logged, then reported like any answer without a server: found false, an
            // empty host and port 0.
            if (answer.timedOut)
                GF_WriteLog(QStringLiteral("[NF_GetSystemProxy] the proxy settings gave no answer "
                                           "within %1 ms: no proxy reported")
                                .arg(kProxyWait.count()),
                            true);
            if (answer.server)
                report(true, answer.server->host, answer.server->port);
            else
                report(false, QString(), 0);
        });
}

} // namespace trayagent
