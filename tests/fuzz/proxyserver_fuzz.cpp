// The proxy text of the desktop's settings split into host and port: any text gives a host or
// nothing; a host is never empty and holds no scheme, user name or password ("@") and no path.
// Input: the text.
#include "fuzzcheck.h"
#include "fuzzinput.h"
#include "trayagent/networkfunctions.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = FuzzText(data, size);
    QString host = QStringLiteral("\x01");
    std::int32_t port = -7;
    if (!trayagent::NF_ParseProxyServer(text, host, port)) {
        FUZZ_CHECK(host == QStringLiteral("\x01") && port == -7, FuzzShow(text));
        return 0;
    }
    FUZZ_CHECK(!host.isEmpty() && !host.contains(u'@') && !host.contains(u'/') &&
                   text.contains(host),
               FuzzShow(host) + QStringLiteral(" from ") + FuzzShow(text));
    return 0;
}
