#pragma once
// Lets a frameless window be moved by dragging parts of it (its title strip). A press alone
// moves nothing: the drag begins once the pointer has gone the platform's drag distance with
// the left button held. The window manager then moves the window when it can, otherwise the
// window follows the pointer; either way the pointer keeps the spot of the window it pressed.
// When a move ends, a window whose top has gone above its screen's work area is put back down
// to it, so that its title strip can be reached. Main thread; the dragger is a child of the
// window and watches the widgets it is given.

#include <QObject>
#include <QPoint>
#include <QTimer>

class QMouseEvent;
class QWidget;

namespace frame {

class TWindowDragger : public QObject
{
    Q_OBJECT
public:
    explicit TWindowDragger(QWidget *window);

    // Dragging widget (a part of the window) moves the window.
    void watch(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class TDrag
    {
        None,
        Pressed,   // the button is down, the pointer not far enough yet
        Following, // the window follows the pointer here
        ByManager, // the window manager moves it
    };

    bool onPress(const QMouseEvent &mouse);
    bool onMove(const QMouseEvent &mouse);
    bool onRelease();
    void endMove();

    QWidget *m_window; // parent
    TDrag m_drag = TDrag::None;
    QPoint m_pressedAt;     // global
    QPoint m_windowAtPress; // the window's place then
    // While the window manager moves the window it keeps the pointer, and the release never
    // comes here: the button is looked at instead.
    QTimer m_managerMove;
    int m_buttonUpLooks = 0;
};

} // namespace frame
