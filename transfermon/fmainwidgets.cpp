/*
 * Builds the widgets of the main transfer window: a title strip from the shared builder on top,
 * and below it a body holding the transfer list above a function bar. The function bar carries the
 * clear-list and stop-clipboard buttons. BuildFmainWidgets returns the widget pointers in a
 * TFmainWidgets and reparents the given list into the body, so everything it makes is parented
 * under form.
 */
#include "transfermon/fmainwidgets.h"

#include "frame/glyphbutton.h"
#include "transfermon/transferbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace transfermon {

namespace {

// Passed to both the title strip and the body builder, so the two use the same strip height.
constexpr int kStripHeight = 30;

// The picture of the stop-clipboard button, drawn rather than shipped.
QIcon StopClipboardIcon()
{
    // The pixmap is 20 by 22 pixels, the icon size given to the button below. It shows a board
    // outline, a filled clip on its top edge and a red square in its middle.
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

} // namespace

TFmainWidgets BuildFmainWidgets(QWidget *form, TScrollBoxTransfers *list)
{
    TFmainWidgets w;
    auto *root = new QVBoxLayout(form);
    // Zero margins and spacing let the strip and the body meet edge to edge and fill the form.
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    const frame::TTitleStrip strip =
        frame::BuildTitleStrip(form, {kStripHeight, QStringLiteral("File Transfer"), 140, true});
    w.scGPPanel_Title = strip.scGPPanel_Title;
    w.scGPPanel_LogoSxTopContainer = strip.scGPPanel_LogoSxTopContainer;
    w.imgMainIcon = strip.imgMainIcon;
    w.scGPPanel_TitleBarContainer = strip.scGPPanel_TitleBarContainer;
    w.scGPLabelLab_AppTitle = strip.scGPLabelLab_AppTitle;
    w.scGPPanel_WinButtonContainer = strip.scGPPanel_WinButtonContainer;
    w.MinButton = strip.MinButton;
    w.MaxButton = strip.MaxButton;
    w.CloseButton = strip.CloseButton;
    root->addWidget(w.scGPPanel_Title);

    // Body: the list above the function bar.
    w.scGPPanel_bgFileTransfer = new QWidget(form);
    w.scGPPanel_bgFileTransfer->setObjectName(QStringLiteral("scGPPanel_bgFileTransfer"));
    auto *listHolder = new QVBoxLayout(w.scGPPanel_bgFileTransfer);
    listHolder->setContentsMargins(0, 0, 0, 0);
    // The list moves under the body panel, and its holder layout has no margins, so the list fills
    // the panel.
    list->setParent(w.scGPPanel_bgFileTransfer);
    listHolder->addWidget(list);
    w.scGPButton_ClearList =
        frame::ImageButton(QStringLiteral("scGPButton_ClearList"), frame::ClearListIcon(),
                           QSize(20, 20), QSize(30, 30), QStringLiteral("Clear list"), form);
    w.scGPButton_StopClipboard = frame::ImageButton(
        QStringLiteral("scGPButton_StopClipboard"), StopClipboardIcon(), QSize(20, 22),
        QSize(28, 30), QStringLiteral("Cancel transferring of the clipboard"), form);
    const frame::TWindowBody body =
        frame::BuildWindowBody(form, w.scGPPanel_bgFileTransfer, kStripHeight, Qt::TopEdge,
                               {w.scGPButton_ClearList, w.scGPButton_StopClipboard});
    w.scGPPanel_Body = body.scGPPanel_Body;
    w.scGPPanel_Function = body.scGPPanel_Function;
    w.scGPPanel_Function->setToolTip(QStringLiteral("Stop trasferring clipboard"));
    // A stretch of 1 gives the body all the height the title strip does not take.
    root->addWidget(w.scGPPanel_Body, 1);
    return w;
}

} // namespace transfermon
