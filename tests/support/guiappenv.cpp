/*
 * Keeps a program name for argv and an optional factory until SetUp makes the shared application;
 * TearDown destroys it.
 */
#include "guiappenv.h"

#include <cstring>

GuiAppEnvironment::GuiAppEnvironment(const char *programName, Factory makeApp)
    : m_makeApp(std::move(makeApp))
{
    // m_name starts zeroed and at most 31 bytes are copied, so a longer name is cut and still ends
    // in a NUL.
    std::strncpy(m_name, programName, sizeof(m_name) - 1);
}

void GuiAppEnvironment::SetUp()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    m_app = m_makeApp ? m_makeApp(m_argc, m_argv) : std::make_unique<QApplication>(m_argc, m_argv);
    QApplication::setQuitOnLastWindowClosed(false);
}

void GuiAppEnvironment::TearDown()
{
    m_app.reset();
}
