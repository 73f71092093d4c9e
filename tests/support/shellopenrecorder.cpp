/*
 * For its lifetime, every shell-open request appends its URL to m_opened and reports success;
 * destruction clears the handler.
 */
#include "shellopenrecorder.h"

#include "platform/desktop/shellopen.h"

ShellOpenRecorder::ShellOpenRecorder()
{
    platform::SetShellOpenHandler([this](const QUrl &url) {
        m_opened.append(url);
        return true;
    });
}

ShellOpenRecorder::~ShellOpenRecorder()
{
    platform::SetShellOpenHandler({});
}
