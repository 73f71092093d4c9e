#pragma once
// Lets a frameless window be moved by dragging parts of it (its title strip): the window
// manager moves it when it can, otherwise the window follows the pointer. Main thread; the
// dragger is a child of the window and watches the widgets it is given.

#include <QObject>
#include <QPoint>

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
    QWidget *m_window; // parent
    bool m_dragging = false;
    QPoint m_offset;
};

} // namespace frame
