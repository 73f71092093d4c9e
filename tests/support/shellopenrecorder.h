#pragma once
// Records what the program asks the desktop to open, instead of opening it, for its life.
// Test thread only.

#include <QList>
#include <QUrl>

class ShellOpenRecorder
{
public:
    ShellOpenRecorder();
    ~ShellOpenRecorder();
    ShellOpenRecorder(const ShellOpenRecorder &) = delete;
    ShellOpenRecorder &operator=(const ShellOpenRecorder &) = delete;

    const QList<QUrl> &opened() const { return m_opened; }

private:
    QList<QUrl> m_opened;
};
