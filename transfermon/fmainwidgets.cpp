#include "transfermon/fmainwidgets.h"

#include "frame/formtranslation.h"
#include "transfermon/glyphbutton.h"
#include "transfermon/statustable.h"
#include "transfermon/transferbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace transfermon {

namespace {

constexpr int kStripHeight = 30;

QFont RobotoPx(int px)
{
    QFont f(QStringLiteral("Roboto"));
    f.setPixelSize(px);
    return f;
}

// The pictures of the function bar, drawn rather than shipped.
QIcon ClearListIcon()
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(70, 70, 70), 1.6, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    for (int y : {5, 10, 15}) {
        p.drawLine(QPointF(3, y), QPointF(y == 15 ? 9 : 13, y));
    }
    pen.setColor(QColor(200, 40, 40));
    p.setPen(pen);
    p.drawLine(QPointF(12, 12), QPointF(18, 18));
    p.drawLine(QPointF(18, 12), QPointF(12, 18));
    return QIcon(pm);
}

QIcon StopClipboardIcon()
{
    QPixmap pm(20, 22);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 70, 70), 1.4));
    p.drawRoundedRect(QRectF(3.5, 3.5, 13, 16), 1.5, 1.5);
    p.setBrush(QColor(70, 70, 70));
    p.drawRoundedRect(QRectF(7, 1.5, 6, 3.5), 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    p.drawRoundedRect(QRectF(7, 9, 6, 6), 1, 1);
    return QIcon(pm);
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

TGlyphButton *WindowButton(const QString &name, frame::TGlyph glyph, QWidget *parent)
{
    auto *button = new TGlyphButton(parent);
    button->setObjectName(name);
    button->setGlyph(glyph);
    button->setFixedSize(24, 29);
    button->setCursor(Qt::ArrowCursor);
    button->setHoverColour(QColor(0, 0, 0, 20));
    return button;
}

QWidget *Container(const QString &name, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    return widget;
}

} // namespace

QColor BorderColour()
{
    return BarTrackColour();
}

TPanel::TPanel(const QString &name, const QColor &fill, Qt::Edges borders, QWidget *parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_borders(borders)
{
    setObjectName(name);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_fill);
    const QColor line = BorderColour();
    const QRect r = rect();
    if (m_borders & Qt::LeftEdge) {
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), line);
    }
    if (m_borders & Qt::RightEdge) {
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), line);
    }
    if (m_borders & Qt::TopEdge) {
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), line);
    }
    if (m_borders & Qt::BottomEdge) {
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), line);
    }
}

TFmainWidgets BuildFmainWidgets(QWidget *form, TScrollBoxTransfers *list)
{
    TFmainWidgets w;
    auto *root = new QVBoxLayout(form);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Title strip: icon, title, window buttons.
    w.scGPPanel_Title = new TPanel(QStringLiteral("scGPPanel_Title"), Qt::white,
                                   Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge, form);
    w.scGPPanel_Title->setFixedHeight(kStripHeight);
    auto *title = new QHBoxLayout(w.scGPPanel_Title);
    title->setContentsMargins(1, 1, 1, 0);
    title->setSpacing(0);

    w.scGPPanel_LogoSxTopContainer =
        Container(QStringLiteral("scGPPanel_LogoSxTopContainer"), w.scGPPanel_Title);
    w.scGPPanel_LogoSxTopContainer->setFixedWidth(40);
    w.imgMainIcon = new QLabel(w.scGPPanel_LogoSxTopContainer);
    w.imgMainIcon->setObjectName(QStringLiteral("imgMainIcon"));
    LF_SetDesignClass(w.imgMainIcon, QStringLiteral("TImage"));
    w.imgMainIcon->setGeometry(10, 4, 20, 20);
    w.imgMainIcon->setAlignment(Qt::AlignCenter);
    title->addWidget(w.scGPPanel_LogoSxTopContainer);

    w.scGPPanel_TitleBarContainer =
        Container(QStringLiteral("scGPPanel_TitleBarContainer"), w.scGPPanel_Title);
    w.scGPPanel_TitleBarContainer->setFixedWidth(140);
    auto *titleText = new QHBoxLayout(w.scGPPanel_TitleBarContainer);
    titleText->setContentsMargins(0, 0, 0, 0);
    w.scGPLabelLab_AppTitle =
        new QLabel(QStringLiteral("File Transfer"), w.scGPPanel_TitleBarContainer);
    w.scGPLabelLab_AppTitle->setObjectName(QStringLiteral("scGPLabelLab_AppTitle"));
    w.scGPLabelLab_AppTitle->setTextFormat(Qt::PlainText);
    w.scGPLabelLab_AppTitle->setFont(RobotoPx(13));
    w.scGPLabelLab_AppTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette black = w.scGPLabelLab_AppTitle->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    w.scGPLabelLab_AppTitle->setPalette(black);
    titleText->addWidget(w.scGPLabelLab_AppTitle);
    title->addWidget(w.scGPPanel_TitleBarContainer);

    w.scGPPanel_WinButtonContainer =
        Container(QStringLiteral("scGPPanel_WinButtonContainer"), w.scGPPanel_Title);
    auto *buttons = new QHBoxLayout(w.scGPPanel_WinButtonContainer);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addStretch(1);
    w.MinButton = WindowButton(QStringLiteral("MinButton"), frame::TGlyph::Minimize,
                               w.scGPPanel_WinButtonContainer);
    w.MaxButton = WindowButton(QStringLiteral("MaxButton"), frame::TGlyph::None,
                               w.scGPPanel_WinButtonContainer);
    w.MaxButton->hide();
    w.CloseButton = WindowButton(QStringLiteral("CloseButton"), frame::TGlyph::Close,
                                 w.scGPPanel_WinButtonContainer);
    buttons->addWidget(w.MinButton);
    buttons->addWidget(w.MaxButton);
    buttons->addWidget(w.CloseButton);
    title->addWidget(w.scGPPanel_WinButtonContainer, 1);
    root->addWidget(w.scGPPanel_Title);

    // Body: the list above the function bar.
    w.scGPPanel_Body = new TPanel(QStringLiteral("scGPPanel_Body"), Qt::white,
                                  Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge, form);
    auto *body = new QVBoxLayout(w.scGPPanel_Body);
    body->setContentsMargins(1, 0, 1, 1);
    body->setSpacing(0);
    w.scGPPanel_bgFileTransfer =
        Container(QStringLiteral("scGPPanel_bgFileTransfer"), w.scGPPanel_Body);
    auto *listHolder = new QVBoxLayout(w.scGPPanel_bgFileTransfer);
    listHolder->setContentsMargins(0, 0, 0, 0);
    list->setParent(w.scGPPanel_bgFileTransfer);
    listHolder->addWidget(list);
    body->addWidget(w.scGPPanel_bgFileTransfer, 1);

    w.scGPPanel_Function =
        new TPanel(QStringLiteral("scGPPanel_Function"), Qt::white, Qt::TopEdge, w.scGPPanel_Body);
    w.scGPPanel_Function->setFixedHeight(kStripHeight);
    w.scGPPanel_Function->setToolTip(QStringLiteral("Stop trasferring clipboard"));
    auto *bar = new QHBoxLayout(w.scGPPanel_Function);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    bar->addStretch(1);
    w.scGPButton_ClearList =
        ImageButton(QStringLiteral("scGPButton_ClearList"), ClearListIcon(), QSize(20, 20),
                    QSize(30, 30), QStringLiteral("Clear list"), w.scGPPanel_Function);
    w.scGPButton_StopClipboard =
        ImageButton(QStringLiteral("scGPButton_StopClipboard"), StopClipboardIcon(), QSize(20, 22),
                    QSize(28, 30), QStringLiteral("Cancel transferring of the clipboard"),
                    w.scGPPanel_Function);
    bar->addWidget(w.scGPButton_ClearList);
    bar->addWidget(w.scGPButton_StopClipboard);
    body->addWidget(w.scGPPanel_Function);
    root->addWidget(w.scGPPanel_Body, 1);
    return w;
}

} // namespace transfermon
