#pragma once
// Showing, raising and hiding the program's main window from any thread, and the caption-bar
// icon. The program registers its main window once (main thread) before anything may call the
// helpers; the frame only observes it and never owns it. Calls from other threads run on the
// main thread through the dispatcher and return when they have run (or at once once the program
// is ending).

#include <QPixmap>

class QLabel;
class QWidget;

// Main thread. Null unregisters (before the window is destroyed).
void GF_SetMainForm(QWidget *form);
QWidget *GF_MainForm();

// Shows the main window when hidden, restores it from minimised, raises it and asks the desktop
// to activate it (platform/desktop/windowactivation.h). Its window flags never change, so it
// keeps its one native window. Any thread.
void GF_BringAppToFront();
// Hides the main window when visible; nothing else changes. Any thread.
void GF_HideApp();

// The program's icon resource "MAINICON" at size x size pixels; null when it cannot be loaded.
QPixmap GF_LoadMainIcon(int size);
namespace frame {
// "MAINICON" at 20 x 20 in image, unscaled, in place of what it showed; a failure leaves image
// empty and writes a debug line. Main thread; never throws. The caption-icon routines decide
// when to call it.
void ShowMainIconInCaption(QLabel *image);
} // namespace frame

// With both branding switches set (GV_Rebranded, GV_CustomIcon): shows "MAINICON" at 20 x 20 in
// image; otherwise image stays as designed. Main thread; never throws.
void GF_ConfigureCaptionBarIcon(QLabel *image);
