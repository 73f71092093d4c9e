#include "frame/windowdrag.h"

#include "platform/desktop/windowmove.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

namespace frame {

namespace {

constexpr int kButtonLookMs = 50;

// A window whose top has gone above the work area is put down to it, unless its top edge still
// lies in some screen's work area (a screen above this one).
void KeepTitleReachable(QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QPoint topMiddle(frame.center().x(), frame.top());
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().contains(topMiddle))
            return;
    }
    const QScreen *screen = window->screen();
    if (screen == nullptr)
        return;
    const int top = screen->availableGeometry().top();
    if (frame.top() < top)
        window->move(window->x(), window->y() + top - frame.top());
}

} // namespace

TWindowDragger::TWindowDragger(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    m_managerMove.setInterval(kButtonLookMs);
    connect(&m_managerMove, &QTimer::timeout, this, [this] {
        // Ended at the second look without the button, when the window manager's last placing
        // of the window has arrived.
        if (platform::WindowMoveGoesOn(m_window->windowHandle()))
            m_buttonUpLooks = 0;
        else if (++m_buttonUpLooks == 2)
            endMove();
    });
}

void TWindowDragger::watch(QWidget *widget)
{
    widget->installEventFilter(this);
}

bool TWindowDragger::eventFilter(QObject *watched, QEvent *event)
{
    bool taken = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        taken = onPress(*static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseMove:
        taken = onMove(*static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseButtonRelease:
        taken = onRelease();
        break;
    default:
        break;
    }
    return taken || QObject::eventFilter(watched, event);
}

bool TWindowDragger::onPress(const QMouseEvent &mouse)
{
    if (mouse.button() != Qt::LeftButton)
        return false;
    endMove(); // one whose end was not seen (its release went elsewhere)
    m_drag = TDrag::Pressed;
    m_pressedAt = mouse.globalPosition().toPoint();
    m_windowAtPress = m_window->pos();
    return true;
}

bool TWindowDragger::onMove(const QMouseEvent &mouse)
{
    switch (m_drag) {
    case TDrag::None:
        return false;
    case TDrag::ByManager:
        return true;
    case TDrag::Pressed:
    case TDrag::Following:
        break;
    }
    const QPoint travelled = mouse.globalPosition().toPoint() - m_pressedAt;
    if (m_drag == TDrag::Pressed) {
        if (travelled.manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
            return true;
        // Asked only now, with the button held: asked on the press, the window manager would
        // take a short click's pointer after its release and move the window until the next.
        if (platform::StartWindowMove(m_window->windowHandle(), m_pressedAt)) {
            m_drag = TDrag::ByManager;
            m_buttonUpLooks = 0;
            m_managerMove.start();
            return true;
        }
        m_drag = TDrag::Following;
    }
    m_window->move(m_windowAtPress + travelled);
    return true;
}

bool TWindowDragger::onRelease()
{
    if (m_drag == TDrag::None)
        return false;
    // The button came up before the window manager took the pointer.
    if (m_drag == TDrag::ByManager)
        platform::CancelWindowMove(m_window->windowHandle());
    endMove();
    return true;
}

void TWindowDragger::endMove()
{
    const bool moved = m_drag == TDrag::Following || m_drag == TDrag::ByManager;
    m_drag = TDrag::None;
    m_managerMove.stop();
    if (moved)
        KeepTitleReachable(m_window);
}

} // namespace frame
