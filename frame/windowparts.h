#pragma once
// The parts the programs' frameless windows are made of: plain panels with one-pixel borders,
// picture buttons, the window buttons, the title strip (caption icon, title, window
// buttons) by which the window is dragged, and the body with its function bar. Built with their
// design names as objectName (the language file addresses them by name). Main thread; every widget
// is a child of the form.

#include "frame/glyphs.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QWidget>

class QLabel;
class QPushButton;

namespace frame {

class TGlyphButton;

// "Roboto" at px pixels.
QFont RobotoPx(int px);
// The desktop's button-shadow grey of the borders.
QColor BorderColour();

// A plain panel: a fill and borders of one pixel on the chosen sides.
class TPanel : public QWidget
{
    Q_OBJECT
public:
    TPanel(const QString &name, const QColor &fill, Qt::Edges borders, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    Qt::Edges m_borders;
};

// A flat button that shows only its picture, with a hand cursor and a hint.
QPushButton *ImageButton(const QString &name, const QIcon &icon, const QSize &iconSize,
                         const QSize &size, const QString &hint, QWidget *parent);
// The picture of the "Clear list" buttons, drawn rather than shipped.
QIcon ClearListIcon();

struct TTitleStrip
{
    TPanel *scGPPanel_Title = nullptr;
    QWidget *scGPPanel_LogoSxTopContainer = nullptr;
    QLabel *imgMainIcon = nullptr;
    QWidget *scGPPanel_TitleBarContainer = nullptr;
    QLabel *scGPLabelLab_AppTitle = nullptr;
    QWidget *scGPPanel_WinButtonContainer = nullptr;
    TGlyphButton *MinButton = nullptr;
    TGlyphButton *MaxButton = nullptr; // hidden
    TGlyphButton *CloseButton = nullptr;
};

struct TTitleStripDesign
{
    int height = 30;
    QString title;
    // The title's width; 0: the rest of the strip.
    int titleWidth = 0;
    bool minButton = true;
};

// The title strip of a frameless form, white with borders left, top and right: a 40 px area
// with the 20 x 20 caption icon, the title, and the window buttons at the right end. Dragging
// the strip, the icon or the title moves the form.
TTitleStrip BuildTitleStrip(QWidget *form, const TTitleStripDesign &design);

struct TWindowBody
{
    TPanel *scGPPanel_Body = nullptr;
    TPanel *scGPPanel_Function = nullptr;
};

// The body below the title strip, white with borders left, right and bottom: content above a
// function bar of barHeight px (with the borders barBorders) whose buttons sit at its right end
// in the order given. The caller places the body in the form.
TWindowBody BuildWindowBody(QWidget *form, QWidget *content, int barHeight, Qt::Edges barBorders,
                            const QList<QWidget *> &buttons);

} // namespace frame
