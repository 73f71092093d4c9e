#include "frame/windowhelpers.h"

#include "foundation/globalvars.h"
#include "foundation/writelog.h"
#include "frame/dispatcher.h"
#include "frame/exceptiontext.h"
#include "platform/desktop/windowactivation.h"

#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <stdexcept>

namespace {

QPointer<QWidget> g_mainForm; // main thread only

// Runs fn on the main thread; an exception is logged under tag, never passed on.
void runGuarded(const char *tag, const std::function<void()> &fn)
{
    try {
        GF_RunOnMainThread(fn);
    } catch (...) {
        GF_WriteLog(QString::fromLatin1(tag) + " EX " + frame::currentExceptionText(), true);
    }
}

void bringToFrontHere()
{
    QWidget *form = g_mainForm.data();
    if (form == nullptr)
        return;
    if (!form->isVisible())
        form->show();
    if (form->windowState() & Qt::WindowMinimized)
        form->setWindowState((form->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    // The window's flags stay as they are: changing them makes the X11 platform create a new
    // native window at the next show, which loses the taskbar entry, the window manager's
    // placement and any handle sent before. The desktop is asked instead.
    form->raise();
    form->activateWindow();
    platform::ActivateWindow(form->winId());
}

void hideHere()
{
    QWidget *form = g_mainForm.data();
    if (form != nullptr && form->isVisible())
        form->hide();
}

} // namespace

void GF_SetMainForm(QWidget *form)
{
    g_mainForm = form;
}

QWidget *GF_MainForm()
{
    return g_mainForm.data();
}

void GF_BringAppToFront()
{
    runGuarded("[UN_GlobalFunctions.GF_BringAppToFront]", bringToFrontHere);
}

void GF_HideApp()
{
    runGuarded("[UN_GlobalFunctions.GF_HideApp]", hideHere);
}

QPixmap GF_LoadMainIcon(int size)
{
    // Read as the PNG it is: left to guess, Qt loads every image plugin at start-up to ask it.
    QImageReader reader(QStringLiteral(":/MAINICON"), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage icon = reader.read();
    if (icon.isNull())
        return {};
    return QPixmap::fromImage(
        icon.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

namespace frame {

void ShowMainIconInCaption(QLabel *image)
{
    try {
        if (image == nullptr)
            throw std::invalid_argument("no image control");
        image->setScaledContents(false);
        image->setFixedSize(20, 20);
        image->clear();
        const QPixmap icon = GF_LoadMainIcon(20);
        if (icon.isNull())
            throw std::runtime_error("the icon resource MAINICON cannot be loaded");
        image->setPixmap(icon);
    } catch (...) {
        GF_WriteLog("[UN_GlobalFunctions.GF_ConfigureCaptionBarIcon] - Errore(): " +
                        frame::currentExceptionText(),
                    false);
    }
}

} // namespace frame

void GF_ConfigureCaptionBarIcon(QLabel *image)
{
    if (GV_Rebranded && GV_CustomIcon)
        frame::ShowMainIconInCaption(image);
}
