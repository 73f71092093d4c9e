#include "trayagent/networkfunctions.h"

#include "platform/desktop/systemproxy.h"

namespace trayagent {

bool NF_ParseProxyServer(const QString &text, QString &host, std::int32_t &port)
{
    QString server = text.trimmed();
    if (const qsizetype scheme = server.indexOf(QLatin1String("://")); scheme >= 0)
        server = server.mid(scheme + 3);
    if (const qsizetype path = server.indexOf(u'/'); path >= 0)
        server.truncate(path);
    if (const qsizetype at = server.lastIndexOf(u'@'); at >= 0)
        server = server.mid(at + 1);

    QString name = server;
    QString portText;
    if (server.startsWith(u'[')) {
        const qsizetype close = server.indexOf(u']');
        if (close < 0)
            return false;
        name = server.mid(1, close - 1);
        const QString rest = server.mid(close + 1);
        if (rest.startsWith(u':'))
            portText = rest.mid(1);
    } else if (server.count(u':') == 1) {
        const qsizetype colon = server.lastIndexOf(u':');
        name = server.left(colon);
        portText = server.mid(colon + 1);
    }
    // Several colons without brackets: a bare IPv6 address, no port.
    if (name.isEmpty())
        return false;
    bool ok = false;
    const std::int32_t number = portText.toInt(&ok);
    host = name;
    port = ok ? number : 0;
    return true;
}

bool NF_GetSystemProxy(QString &host, std::int32_t &port)
{
    try {
        const std::optional<QString> server =
            platform::SystemProxyServer(QUrl(QStringLiteral("https://www.example.com/")));
        return server && NF_ParseProxyServer(*server, host, port);
    } catch (...) {
        // Any failure counts as no proxy.
        return false;
    }
}

} // namespace trayagent
