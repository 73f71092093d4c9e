// The dragger where no window manager moves windows (offscreen): the window follows the
// pointer itself. Under a window manager: tests/transfermon/desktop_e2e_test.cpp.
#include "frame/windowdrag.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QStyleHints>

#include <gtest/gtest.h>
#include <vector>

namespace frame {
namespace {

// A frameless 200×100 window at (100, 200) whose 30-pixel-high top label is watched by a dragger
// parented to the window.
class WindowDrag : public ::testing::Test
{
protected:
    WindowDrag()
    {
        form.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        form.setFixedSize(200, 100);
        title.setGeometry(0, 0, 200, 30);
        auto *dragger = new TWindowDragger(&form);
        dragger->watch(&title);
        form.move(start);
        form.show();
        // The press spot in global coordinates; every event is placed relative to it.
        pressedAt = title.mapToGlobal(QPoint(50, 15));
    }

    // Sends a mouse event to the title at pressedAt + offset; whether the dragger took it.
    bool send(QEvent::Type type, const QPoint &offset, Qt::MouseButtons buttons,
              Qt::MouseButton button = Qt::LeftButton)
    {
        const QPointF global = pressedAt + offset;
        // Moves carry NoButton as the changing button and report the held buttons separately, as
        // real move events do.
        QMouseEvent event(type, title.mapFromGlobal(global), global,
                          type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&title, &event);
        // Accepted tells whether the dragger consumed the event rather than passing it on.
        return event.isAccepted();
    }

    // Press, moves with the left button held, release at the last place.
    void drag(const std::vector<QPoint> &moves)
    {
        send(QEvent::MouseButtonPress, {}, Qt::LeftButton);
        for (const QPoint &to : moves)
            send(QEvent::MouseMove, to, Qt::LeftButton);
        // A click with no moves releases at the spot where it pressed.
        send(QEvent::MouseButtonRelease, moves.empty() ? QPoint() : moves.back(), Qt::NoButton);
    }

    static int distance() { return QGuiApplication::styleHints()->startDragDistance(); }

    const QPoint start{100, 200};
    QWidget form;
    QLabel title{&form};
    QPoint pressedAt;
};

TEST_F(WindowDrag, OnlyAPointerGoneTheDragDistanceWithTheButtonHeldMovesTheWindow)
{
    struct Case
    {
        const char *name;
        std::vector<QPoint> moves;
        QPoint moved;
    };
    // The case offsets are built from the platform's drag distance d, so they sit just below it or
    // exactly at it.
    const int d = distance();
    // Offsets are measured from the press spot. Moves to d-1 and then 1-d never reach d, so
    // nothing moves. Reaching d starts the drag, and the window then follows the full (-40, 25),
    // not the offset minus d. Dragging back to the start leaves the window where it began.
    const Case cases[] = {
        {"a click", {}, {}},
        {"short of the drag distance", {{d - 1, 0}, {0, 1 - d}}, {}},
        {"past it, the first stretch included", {{d, 0}, {-40, 25}}, {-40, 25}},
        {"back to where it began", {{0, d}, {0, 0}}, {}},
    };
    for (const Case &c : cases) {
        // The cases share one window, so each is put back at the same place first.
        form.move(start);
        drag(c.moves);
        EXPECT_EQ(form.pos(), start + c.moved) << c.name;
    }
}

TEST_F(WindowDrag, AWindowDraggedAboveTheWorkAreaComesBackDownWhenTheDragEnds)
{
    const int top = form.screen()->availableGeometry().top();
    // Puts the window's top 60 pixels above the work area. With a work-area top of 0 the offset is
    // (30, -260): the window follows to (130, -60), and the release moves it to (130, 0), keeping
    // the horizontal move.
    const QPoint up(30, top - start.y() - 60);
    send(QEvent::MouseButtonPress, {}, Qt::LeftButton);
    send(QEvent::MouseMove, up, Qt::LeftButton);
    EXPECT_EQ(form.pos(), start + up) << "it follows the pointer meanwhile";
    send(QEvent::MouseButtonRelease, up, Qt::NoButton);
    EXPECT_EQ(form.pos(), QPoint(start.x() + 30, top));

    // Also when its release went elsewhere: the next press ends it.
    form.move(start);
    send(QEvent::MouseButtonPress, {}, Qt::LeftButton);
    send(QEvent::MouseMove, up, Qt::LeftButton);
    // A second press while still dragging ends the drag and applies the same correction.
    send(QEvent::MouseButtonPress, up, Qt::LeftButton);
    EXPECT_EQ(form.pos(), QPoint(start.x() + 30, top));
    // Releases so the dragger is left idle.
    send(QEvent::MouseButtonRelease, up, Qt::NoButton);
}

TEST_F(WindowDrag, OtherButtonsAreLeftToTheWidget)
{
    // A right press is not accepted, so the label gets it, and the moves that follow do not shift
    // the window.
    EXPECT_FALSE(send(QEvent::MouseButtonPress, {}, Qt::RightButton, Qt::RightButton));
    send(QEvent::MouseMove, {60, 60}, Qt::RightButton);
    send(QEvent::MouseButtonRelease, {60, 60}, Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(form.pos(), start);
}

} // namespace
} // namespace frame
