#include "trayagent/networkfunctions.h"

#include <gtest/gtest.h>

using namespace trayagent;

namespace {

TEST(ProxyServer, HostAndPortFromItsText)
{
    const struct
    {
        const char *text;
        bool found;
        const char *host;
        int port;
    } cases[] = {
        {"proxy.example:8080", true, "proxy.example", 8080},
        {"proxy.example", true, "proxy.example", 0},
        {"proxy.example:", true, "proxy.example", 0},
        {"proxy.example:abc", true, "proxy.example", 0},
        {"http://proxy.example:3128", true, "proxy.example", 3128},
        {"http://alice:s3cr3t@proxy.example:3128/path", true, "proxy.example", 3128},
        {"socks5://u@10.0.0.1:1080", true, "10.0.0.1", 1080},
        {"[2001:db8::1]:8080", true, "2001:db8::1", 8080},
        {"[2001:db8::1]", true, "2001:db8::1", 0},
        {"2001:db8::1", true, "2001:db8::1", 0},
        {"  proxy.example:8080  ", true, "proxy.example", 8080},
        {"", false, "", 0},
        {":8080", false, "", 0},
        {"http://", false, "", 0},
        {"[2001:db8::1", false, "", 0},
    };
    for (const auto &c : cases) {
        QString host = QStringLiteral("untouched");
        std::int32_t port = -7;
        EXPECT_EQ(NF_ParseProxyServer(c.text, host, port), c.found) << c.text;
        if (c.found) {
            EXPECT_EQ(host, QString::fromLatin1(c.host)) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        } else {
            EXPECT_EQ(host, "untouched") << c.text;
            EXPECT_EQ(port, -7) << c.text;
        }
    }
}

} // namespace
