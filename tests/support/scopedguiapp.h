#pragma once
// A QGuiApplication on the offscreen platform for the life of the object, for a test in a
// program that has no application of its own. Test thread only.

#include "support/scopedenv.h"

#include <QGuiApplication>

class ScopedOffscreenGuiApp
{
public:
    ScopedOffscreenGuiApp() = default;
    ScopedOffscreenGuiApp(const ScopedOffscreenGuiApp &) = delete;
    ScopedOffscreenGuiApp &operator=(const ScopedOffscreenGuiApp &) = delete;

private:
    ScopedEnv m_platform{"QT_QPA_PLATFORM", QByteArray("offscreen")};
    int m_argc = 1;
    char m_name[6] = "tests";
    char *m_argv[2] = {m_name, nullptr};
    QGuiApplication m_app{m_argc, m_argv};
};
