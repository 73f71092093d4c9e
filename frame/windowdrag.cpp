#include "frame/windowdrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace frame {

TWindowDragger::TWindowDragger(QWidget *window)
    : QObject(window)
    , m_window(window)
{}

void TWindowDragger::watch(QWidget *widget)
{
    widget->installEventFilter(this);
}

bool TWindowDragger::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton) {
            break;
        }
        QWindow *handle = m_window->windowHandle();
        if (handle && handle->startSystemMove()) {
            return true;
        }
        m_dragging = true;
        m_offset = mouse->globalPosition().toPoint() - m_window->pos();
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            m_window->move(mouse->globalPosition().toPoint() - m_offset);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace frame
