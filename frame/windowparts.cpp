/*
 * Builds the parts of a frameless window: a title strip with the icon, the title text and the
 * minimise and close buttons, and a body that holds the content above a bar of function buttons.
 * TPanel fills its rectangle and draws 1-pixel grey borders on the edges it is given. The title
 * strip's left, top and right borders and the body's left, right and bottom borders meet into one
 * outline around the window. The returned structs only point at the widgets; the Qt parents given
 * here own them.
 */
#include "frame/windowparts.h"

#include "frame/formtranslation.h"
#include "frame/glyphbutton.h"
#include "frame/windowdrag.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace frame {

namespace {

// A button 24 pixels wide and as tall as given, whose hover tint is a faint translucent black
// (alpha 20 of 255).
TGlyphButton *WindowButton(const QString &name, TGlyph glyph, int height, QWidget *parent)
{
    auto *button = new TGlyphButton(parent);
    button->setObjectName(name);
    button->setGlyph(glyph);
    button->setFixedSize(24, height);
    button->setCursor(Qt::ArrowCursor);
    button->setHoverColour(QColor(0, 0, 0, 20));
    return button;
}

// A bare named widget that groups parts of the title strip.
QWidget *Container(const QString &name, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    return widget;
}

} // namespace

// Sized in pixels, not points, so the text keeps its size in pixels at any screen resolution.
QFont RobotoPx(int px)
{
    QFont f(QStringLiteral("Roboto"));
    f.setPixelSize(px);
    return f;
}

QColor BorderColour()
{
    return QColor(160, 160, 160);
}

TPanel::TPanel(const QString &name, const QColor &fill, Qt::Edges borders, QWidget *parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_borders(borders)
{
    setObjectName(name);
    // paintEvent covers the whole rectangle, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_fill);
    const QColor line = BorderColour();
    const QRect r = rect();
    // For a QRect, right() is width - 1 and bottom() is height - 1, so each border is the last
    // column or row inside the panel (width 300: x = 299).
    if (m_borders & Qt::LeftEdge)
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), line);
    if (m_borders & Qt::RightEdge)
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), line);
    if (m_borders & Qt::TopEdge)
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), line);
    if (m_borders & Qt::BottomEdge)
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), line);
}

QPushButton *ImageButton(const QString &name, const QIcon &icon, const QSize &iconSize,
                         const QSize &size, const QString &hint, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setIcon(icon);
    button->setIconSize(iconSize);
    button->setFixedSize(size);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(hint);
    return button;
}

QIcon ClearListIcon()
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(70, 70, 70), 1.6, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // Three grey lines from x = 3: the top two reach x = 13, the bottom one only x = 9. This
    // leaves room for the red cross drawn from 12 to 18.
    for (int y : {5, 10, 15})
        p.drawLine(QPointF(3, y), QPointF(y == 15 ? 9 : 13, y));
    pen.setColor(QColor(200, 40, 40));
    p.setPen(pen);
    p.drawLine(QPointF(12, 12), QPointF(18, 18));
    p.drawLine(QPointF(18, 12), QPointF(12, 18));
    return QIcon(pm);
}

TTitleStrip BuildTitleStrip(QWidget *form, const TTitleStripDesign &design)
{
    TTitleStrip s;
    s.scGPPanel_Title = new TPanel(QStringLiteral("scGPPanel_Title"), Qt::white,
                                   Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge, form);
    s.scGPPanel_Title->setFixedHeight(design.height);
    auto *title = new QHBoxLayout(s.scGPPanel_Title);
    // The margins keep the parts off the 1-pixel left, top and right borders; the strip has no
    // bottom border.
    title->setContentsMargins(1, 1, 1, 0);
    title->setSpacing(0);

    s.scGPPanel_LogoSxTopContainer =
        Container(QStringLiteral("scGPPanel_LogoSxTopContainer"), s.scGPPanel_Title);
    s.scGPPanel_LogoSxTopContainer->setFixedWidth(40);
    s.imgMainIcon = new QLabel(s.scGPPanel_LogoSxTopContainer);
    s.imgMainIcon->setObjectName(QStringLiteral("imgMainIcon"));
    LF_SetDesignClass(s.imgMainIcon, QStringLiteral("TImage"));
    // The icon is centred in the height left under the top border (height 32: (32 - 1 - 20) / 2 =
    // 5).
    s.imgMainIcon->setGeometry(10, (design.height - 1 - 20) / 2, 20, 20);
    s.imgMainIcon->setAlignment(Qt::AlignCenter);
    title->addWidget(s.scGPPanel_LogoSxTopContainer);

    s.scGPPanel_TitleBarContainer =
        Container(QStringLiteral("scGPPanel_TitleBarContainer"), s.scGPPanel_Title);
    if (design.titleWidth > 0)
        s.scGPPanel_TitleBarContainer->setFixedWidth(design.titleWidth);
    auto *titleText = new QHBoxLayout(s.scGPPanel_TitleBarContainer);
    titleText->setContentsMargins(0, 0, 0, 0);
    s.scGPLabelLab_AppTitle = new QLabel(design.title, s.scGPPanel_TitleBarContainer);
    s.scGPLabelLab_AppTitle->setObjectName(QStringLiteral("scGPLabelLab_AppTitle"));
    s.scGPLabelLab_AppTitle->setTextFormat(Qt::PlainText);
    s.scGPLabelLab_AppTitle->setFont(RobotoPx(13));
    s.scGPLabelLab_AppTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette black = s.scGPLabelLab_AppTitle->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    s.scGPLabelLab_AppTitle->setPalette(black);
    titleText->addWidget(s.scGPLabelLab_AppTitle);
    // With a fixed title width, the button container takes the stretch instead. In either case its
    // own stretch keeps the buttons at the right.
    title->addWidget(s.scGPPanel_TitleBarContainer, design.titleWidth > 0 ? 0 : 1);

    s.scGPPanel_WinButtonContainer =
        Container(QStringLiteral("scGPPanel_WinButtonContainer"), s.scGPPanel_Title);
    auto *buttons = new QHBoxLayout(s.scGPPanel_WinButtonContainer);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addStretch(1);
    // The buttons fill the strip's height below the top border.
    const int buttonHeight = design.height - 1;
    s.MinButton = WindowButton(QStringLiteral("MinButton"), TGlyph::Minimize, buttonHeight,
                               s.scGPPanel_WinButtonContainer);
    s.MinButton->setVisible(design.minButton);
    s.MaxButton = WindowButton(QStringLiteral("MaxButton"), TGlyph::None, buttonHeight,
                               s.scGPPanel_WinButtonContainer);
    // Made without a glyph and kept hidden, so only the minimise and close buttons can show.
    s.MaxButton->hide();
    s.CloseButton = WindowButton(QStringLiteral("CloseButton"), TGlyph::Close, buttonHeight,
                                 s.scGPPanel_WinButtonContainer);
    buttons->addWidget(s.MinButton);
    buttons->addWidget(s.MaxButton);
    buttons->addWidget(s.CloseButton);
    title->addWidget(s.scGPPanel_WinButtonContainer, design.titleWidth > 0 ? 1 : 0);

    // Only the non-button parts are watched, so a press on a window button is not taken as the
    // start of a drag.
    auto *dragger = new TWindowDragger(form);
    for (QWidget *part : {static_cast<QWidget *>(s.scGPPanel_Title), s.scGPPanel_LogoSxTopContainer,
                          static_cast<QWidget *>(s.imgMainIcon), s.scGPPanel_TitleBarContainer,
                          static_cast<QWidget *>(s.scGPLabelLab_AppTitle)})
        dragger->watch(part);
    return s;
}

TWindowBody BuildWindowBody(QWidget *form, QWidget *content, int barHeight, Qt::Edges barBorders,
                            const QList<QWidget *> &buttons)
{
    TWindowBody b;
    b.scGPPanel_Body = new TPanel(QStringLiteral("scGPPanel_Body"), Qt::white,
                                  Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge, form);
    auto *body = new QVBoxLayout(b.scGPPanel_Body);
    // The margins keep the content and the bar off the body's side and bottom borders.
    body->setContentsMargins(1, 0, 1, 1);
    body->setSpacing(0);
    // The content takes all the height that the fixed-height bar leaves.
    body->addWidget(content, 1);
    b.scGPPanel_Function =
        new TPanel(QStringLiteral("scGPPanel_Function"), Qt::white, barBorders, b.scGPPanel_Body);
    b.scGPPanel_Function->setFixedHeight(barHeight);
    auto *bar = new QHBoxLayout(b.scGPPanel_Function);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    // The stretch pushes the buttons, in list order, to the right end of the bar.
    bar->addStretch(1);
    for (QWidget *button : buttons)
        bar->addWidget(button);
    body->addWidget(b.scGPPanel_Function);
    return b;
}

} // namespace frame
