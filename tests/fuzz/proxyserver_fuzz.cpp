// The proxy text of the desktop's settings split into host and port: any text gives a host or
// nothing; a host is never empty and holds no scheme, user name or password ("@") and no path.
// Input: the text.
#include "fuzzcheck.h"
#include "fuzzinput.h"
#include "platform/desktop/systemproxy.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = FuzzText(data, size);
    const std::optional<platform::ProxyServer> server = platform::ParseProxyServer(text);
    if (!server)
        return 0;
    const QString &host = server->host;
    FUZZ_CHECK(!host.isEmpty() && !host.contains(u'@') && !host.contains(u'/') &&
                   text.contains(host),
               FuzzShow(host) + QStringLiteral(" from ") + FuzzShow(text));
    return 0;
}
