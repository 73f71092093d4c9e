/*
 * Shows a progress fraction on the program's launcher icon by sending the launcher-entry Update
 * signal over the session bus. The setters only record the state or value and start a single-shot
 * timer with a zero interval, so several changes made in one pass of the event loop lead to one
 * flush. The flush works out the visibility and the fraction value/maximum, and it sends nothing
 * when both match what was last sent. The object path is the MD5 hex digest of the desktop id,
 * appended to a fixed prefix.
 */
#include "platform/desktop/taskbarprogress.h"

#include "platform/desktop/sessionbus.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>

namespace platform {

namespace {

class LauncherEntryProgress final : public TaskbarProgress
{
public:
    // The maximum is raised to at least 1, so the division in flush never divides by zero; a
    // maximum of 0 or -5 becomes 1.
    LauncherEntryProgress(const QString &desktopId, std::int64_t maximum)
        : m_appUri(QStringLiteral("application://") + desktopId)
        , m_path(QStringLiteral("/com/canonical/unity/launcherentry/") +
                 QString::fromLatin1(
                     QCryptographicHash::hash(desktopId.toUtf8(), QCryptographicHash::Md5).toHex()))
        , m_maximum(std::max<std::int64_t>(1, maximum))
    {
        m_flush.setSingleShot(true);
        m_flush.setInterval(0);
        // The timer is the context object, so the connection goes away with the timer and the
        // lambda cannot run after this object is destroyed.
        QObject::connect(&m_flush, &QTimer::timeout, &m_flush, [this] { flush(); });
    }

    TaskbarProgressState state() const override { return m_state; }

    void setState(TaskbarProgressState state) override
    {
        m_state = state;
        schedule();
    }

    void setValue(std::int64_t value) override
    {
        // With maximum 100, setValue(250) stores 100 and leaves a fraction of 1.0, while
        // setValue(-3) stores 0.
        m_value = std::clamp<std::int64_t>(value, 0, m_maximum);
        schedule();
    }

    std::int64_t maximum() const override { return m_maximum; }

private:
    void schedule()
    {
        // A flush that is already pending reads the latest fields when it runs, so it is left as
        // it is.
        if (!m_flush.isActive()) {
            m_flush.start();
        }
    }

    void flush()
    {
        const bool visible = m_state != TaskbarProgressState::NoProgress;
        const double progress = static_cast<double>(m_value) / static_cast<double>(m_maximum);
        // The same value and maximum always give the same double, so an exact comparison is enough
        // to find an unchanged update.
        if (m_sent && visible == m_sentVisible && progress == m_sentProgress) {
            return;
        }
        // Returning early leaves the sent markers unchanged, so a later change tries again.
        if (!HasSessionBus()) {
            return;
        }
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            return;
        }
        QDBusMessage signal = QDBusMessage::createSignal(
            m_path, QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
        QVariantMap properties;
        properties.insert(QStringLiteral("progress"), progress);
        properties.insert(QStringLiteral("progress-visible"), visible);
        signal << m_appUri << properties;
        bus.send(signal);
        m_sent = true;
        m_sentVisible = visible;
        m_sentProgress = progress;
    }

    const QString m_appUri;
    const QString m_path;
    const std::int64_t m_maximum;
    TaskbarProgressState m_state = TaskbarProgressState::NoProgress;
    std::int64_t m_value = 0;
    QTimer m_flush;
    bool m_sent = false;
    bool m_sentVisible = false;
    double m_sentProgress = 0.0;
};

} // namespace

std::unique_ptr<TaskbarProgress> CreateLauncherEntryProgress(const QString &desktopId,
                                                             std::int64_t maximum)
{
    return std::make_unique<LauncherEntryProgress>(desktopId, maximum);
}

} // namespace platform
