#pragma once
// The widgets of the transfer monitor's window, built once with their design names as
// objectName (the language file addresses them by name): a 30 px title strip with the caption
// icon, the title and the window buttons (frame/windowparts.h); the transfer list; and a 30 px
// function bar with the stop-clipboard and clear-list buttons. Main thread; every widget is a
// child of the form.

#include "frame/windowparts.h"

class QLabel;
class QPushButton;

namespace transfermon {

class TScrollBoxTransfers;

struct TFmainWidgets
{
    frame::TPanel *scGPPanel_Title = nullptr;
    QWidget *scGPPanel_LogoSxTopContainer = nullptr;
    QLabel *imgMainIcon = nullptr;
    QWidget *scGPPanel_TitleBarContainer = nullptr;
    QLabel *scGPLabelLab_AppTitle = nullptr;
    QWidget *scGPPanel_WinButtonContainer = nullptr;
    frame::TGlyphButton *MinButton = nullptr;
    frame::TGlyphButton *MaxButton = nullptr;
    frame::TGlyphButton *CloseButton = nullptr;
    frame::TPanel *scGPPanel_Body = nullptr;
    QWidget *scGPPanel_bgFileTransfer = nullptr;
    frame::TPanel *scGPPanel_Function = nullptr;
    QPushButton *scGPButton_StopClipboard = nullptr;
    QPushButton *scGPButton_ClearList = nullptr;
};

// Lays the window out around the transfer list (which becomes the form's child); dragging the
// title strip moves the form.
TFmainWidgets BuildFmainWidgets(QWidget *form, TScrollBoxTransfers *list);

} // namespace transfermon
