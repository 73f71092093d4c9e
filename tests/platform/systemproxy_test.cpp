#include "platform/desktop/systemproxy.h"

#include "foundation/simplethread.h"
#include "support/qtwait.h"
#include "support/scopedenv.h"
#include "support/waituntil.h"

#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

using platform::ProxyLookups;
using platform::ProxyServer;

namespace {

TEST(ProxyServerText, HostAndPortFromItsText)
{
    const struct
    {
        const char *text;
        std::optional<ProxyServer> server;
    } cases[] = {
        {"proxy.example:8080", ProxyServer{"proxy.example", 8080}},
        {"proxy.example", ProxyServer{"proxy.example", 0}},
        {"proxy.example:", ProxyServer{"proxy.example", 0}},
        {"proxy.example:abc", ProxyServer{"proxy.example", 0}},
        {"http://proxy.example:3128", ProxyServer{"proxy.example", 3128}},
        {"https://secure.example:443", ProxyServer{"secure.example", 443}},
        {"http://alice:s3cr3t@proxy.example:3128/path", ProxyServer{"proxy.example", 3128}},
        {"socks5://u@10.0.0.1:1080", ProxyServer{"10.0.0.1", 1080}},
        {"[2001:db8::1]:8080", ProxyServer{"2001:db8::1", 8080}},
        {"[2001:db8::1]", ProxyServer{"2001:db8::1", 0}},
        {"2001:db8::1", ProxyServer{"2001:db8::1", 0}},
        {"  proxy.example:8080  ", ProxyServer{"proxy.example", 8080}},
        {"", std::nullopt},
        {":8080", std::nullopt},
        {"http://", std::nullopt},
        {"[2001:db8::1", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::ParseProxyServer(c.text), c.server) << c.text;
}

// The environment as libproxy reads it, every variable it looks at given here.
class EnvironmentProxy : public testing::Test
{
protected:
    struct Setting
    {
        const char *name;
        const char *value;
    };

    std::optional<ProxyServer> proxyWith(std::initializer_list<Setting> settings)
    {
        std::vector<std::unique_ptr<ScopedEnv>> env;
        for (const char *name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY",
                                 "no_proxy", "NO_PROXY", "_PX_DEBUG_PACURL"})
            env.push_back(std::make_unique<ScopedEnv>(name, std::nullopt));
        for (const auto &[name, value] : settings)
            env.push_back(std::make_unique<ScopedEnv>(name, QByteArray(value)));
        return platform::SystemProxyServer(QUrl(QStringLiteral("https://www.example.com/")));
    }

    // Desktop settings, where libproxy reads them, take the place of the environment.
    ScopedEnv desktopSession{"DESKTOP_SESSION", std::nullopt};
    ScopedEnv gnomeSession{"GNOME_DESKTOP_SESSION_ID", std::nullopt};
};

TEST_F(EnvironmentProxy, EveryFormAnHttpsClientIsGiven)
{
    const struct
    {
        std::initializer_list<Setting> settings;
        std::optional<ProxyServer> server;
    } cases[] = {
        {{{"https_proxy", "proxy.example:8081"}}, ProxyServer{"proxy.example", 8081}},
        {{{"https_proxy", "https://secure.example:443"}}, ProxyServer{"secure.example", 443}},
        {{{"https_proxy", "http://alice:s3cr3t@proxy.example:3128/"}},
         ProxyServer{"proxy.example", 3128}},
        {{{"https_proxy", "socks5://socks.example:1080"}}, ProxyServer{"socks.example", 1080}},
        {{{"https_proxy", "http://[2001:db8::1]:3128"}}, ProxyServer{"2001:db8::1", 3128}},
        {{{"https_proxy", "[2001:db8::1]:8080"}}, ProxyServer{"2001:db8::1", 8080}},
        {{{"https_proxy", "http://proxy.example"}}, ProxyServer{"proxy.example", 0}},
        {{{"https_proxy", "proxy.example"}}, ProxyServer{"proxy.example", 0}},
        {{{"HTTPS_PROXY", "upper.example:8082"}}, ProxyServer{"upper.example", 8082}},
        {{{"http_proxy", "plain.example:8083"}}, ProxyServer{"plain.example", 8083}},
        {{{"https_proxy", "first.example:1"}, {"http_proxy", "second.example:2"}},
         ProxyServer{"first.example", 1}},
        // Names no proxy server.
        {{}, std::nullopt},
        {{{"https_proxy", ""}}, std::nullopt},
        {{{"https_proxy", "direct://"}}, std::nullopt},
        {{{"https_proxy", "pac+http://127.0.0.1:1/proxy.pac"}}, std::nullopt},
    };
    for (const auto &c : cases) {
        QStringList shown;
        for (const auto &[name, value] : c.settings)
            shown << QStringLiteral("%1=%2").arg(name, value);
        EXPECT_EQ(proxyWith(c.settings), c.server) << shown.join(' ').toStdString();
    }
}

// A query the test holds until it lets it go.
class HeldQuery
{
public:
    std::optional<ProxyServer> operator()(const QUrl &)
    {
        ++m_calls;
        std::unique_lock lock(m_mutex);
        m_open.wait(lock, [this] { return m_released; });
        if (m_throws)
            throw std::runtime_error("no settings");
        return m_answer;
    }
    void release(std::optional<ProxyServer> answer, bool throws = false)
    {
        {
            std::lock_guard lock(m_mutex);
            m_answer = std::move(answer);
            m_throws = throws;
            m_released = true;
        }
        m_open.notify_all();
    }
    int calls() const { return m_calls; }

private:
    std::atomic<int> m_calls{0};
    std::mutex m_mutex;
    std::condition_variable m_open;
    bool m_released = false;
    bool m_throws = false;
    std::optional<ProxyServer> m_answer;
};

class ProxyLookupsTest : public testing::Test
{
protected:
    void TearDown() override
    {
        held->release(std::nullopt);
        // The workers end on their own; none may outlive the test program's end.
        EXPECT_TRUE(WaitUntil([] { return !TUnjoinedWork::AnyRunning(); }));
    }

    struct Outcome
    {
        int calls = 0;
        ProxyLookups::Answer answer;
    };
    ProxyLookups::Done recordInto(Outcome &outcome)
    {
        return [&outcome](const ProxyLookups::Answer &answer) {
            ++outcome.calls;
            outcome.answer = answer;
        };
    }

    static QUrl target() { return QUrl(QStringLiteral("https://www.example.com/")); }
    static constexpr std::chrono::milliseconds kLong{std::chrono::seconds(60)};
    static constexpr std::chrono::milliseconds kShort{50};

    ScopedCoreApp app;
    QObject context;
    std::shared_ptr<HeldQuery> held = std::make_shared<HeldQuery>();
    ProxyLookups lookups{[held = held](const QUrl &url) { return (*held)(url); }};
};

TEST_F(ProxyLookupsTest, TheAnswerComesOnTheLoop)
{
    Outcome outcome;
    lookups.lookUp(&context, target(), kLong, recordInto(outcome));
    held->release(ProxyServer{"proxy.example", 8080});
    EXPECT_EQ(outcome.calls, 0); // not before the loop runs
    ASSERT_TRUE(PumpUntil([&] { return outcome.calls > 0; }));
    EXPECT_FALSE(outcome.answer.timedOut);
    EXPECT_EQ(outcome.answer.server, (ProxyServer{"proxy.example", 8080}));
}

TEST_F(ProxyLookupsTest, AQueryThatFailsNamesNoProxy)
{
    Outcome outcome;
    lookups.lookUp(&context, target(), kLong, recordInto(outcome));
    held->release(ProxyServer{"never.example", 1}, true);
    ASSERT_TRUE(PumpUntil([&] { return outcome.calls > 0; }));
    EXPECT_FALSE(outcome.answer.timedOut);
    EXPECT_EQ(outcome.answer.server, std::nullopt);
}

TEST_F(ProxyLookupsTest, AQueryThatHangsIsGivenUpAndNotAskedAgainWhileItHangs)
{
    Outcome first;
    lookups.lookUp(&context, target(), kShort, recordInto(first));
    ASSERT_TRUE(PumpUntil([&] { return first.calls > 0; }));
    EXPECT_TRUE(first.answer.timedOut);
    EXPECT_EQ(first.answer.server, std::nullopt);
    EXPECT_TRUE(TUnjoinedWork::AnyRunning());

    // Asked again meanwhile: it waits on the hanging query, not behind it.
    Outcome second;
    lookups.lookUp(&context, target(), kShort, recordInto(second));
    ASSERT_TRUE(PumpUntil([&] { return second.calls > 0; }));
    EXPECT_TRUE(second.answer.timedOut);
    EXPECT_EQ(held->calls(), 1);

    // Once it has ended, the next look-up asks anew; the answers given up stay given up.
    held->release(ProxyServer{"late.example", 3128});
    ASSERT_TRUE(WaitUntil([] { return !TUnjoinedWork::AnyRunning(); }));
    Outcome third;
    lookups.lookUp(&context, target(), kLong, recordInto(third));
    ASSERT_TRUE(PumpUntil([&] { return third.calls > 0; }));
    EXPECT_FALSE(third.answer.timedOut);
    EXPECT_EQ(third.answer.server, (ProxyServer{"late.example", 3128}));
    EXPECT_EQ(held->calls(), 2);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
}

TEST_F(ProxyLookupsTest, LookUpsWaitingOnOneQueryAllGetItsAnswer)
{
    Outcome first;
    Outcome second;
    lookups.lookUp(&context, target(), kLong, recordInto(first));
    lookups.lookUp(&context, target(), kLong, recordInto(second));
    held->release(ProxyServer{"proxy.example", 8080});
    ASSERT_TRUE(PumpUntil([&] { return first.calls > 0 && second.calls > 0; }));
    EXPECT_EQ(first.answer.server, (ProxyServer{"proxy.example", 8080}));
    EXPECT_EQ(second.answer.server, (ProxyServer{"proxy.example", 8080}));
    EXPECT_EQ(held->calls(), 1);
}

TEST_F(ProxyLookupsTest, NothingRunsOnceItsContextIsGone)
{
    Outcome outcome;
    {
        QObject shortLived;
        lookups.lookUp(&shortLived, target(), kShort, recordInto(outcome));
    }
    held->release(ProxyServer{"proxy.example", 8080});
    ASSERT_TRUE(WaitUntil([] { return !TUnjoinedWork::AnyRunning(); }));
    // Long enough for the answer and the time-out to have come, had they been due.
    bool waited = false;
    QTimer::singleShot(kShort * 4, [&waited] { waited = true; });
    ASSERT_TRUE(PumpUntil([&] { return waited; }));
    EXPECT_EQ(outcome.calls, 0);
}

} // namespace
