#pragma once
// Sets (or unsets) one environment variable for the life of the object and restores the old
// value after; TZ changes reach the C library's time functions at once. Test thread only.

#include <QByteArray>

#include <ctime>
#include <optional>

class ScopedEnv
{
public:
    ScopedEnv(const char *name, std::optional<QByteArray> value)
        : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name)) {
            m_old = qgetenv(name);
        }
        apply(value);
    }
    ~ScopedEnv() { apply(m_old); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    void apply(const std::optional<QByteArray> &value)
    {
        if (value) {
            qputenv(m_name, *value);
        } else {
            qunsetenv(m_name);
        }
        tzset();
    }

    const char *m_name;
    std::optional<QByteArray> m_old;
};
