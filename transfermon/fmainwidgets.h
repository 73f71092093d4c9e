#pragma once
// The widgets of the transfer monitor's window, built once with their design names as
// objectName (the language file addresses them by name): a 30 px title strip with the caption
// icon, the title and the window buttons; the transfer list; and a 30 px function bar with the
// stop-clipboard and clear-list buttons. Main thread; every widget is a child of the form.

#include <QColor>
#include <QWidget>

class QLabel;
class QPushButton;

namespace transfermon {

class TGlyphButton;
class TScrollBoxTransfers;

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

struct TFmainWidgets
{
    TPanel *scGPPanel_Title = nullptr;
    QWidget *scGPPanel_LogoSxTopContainer = nullptr;
    QLabel *imgMainIcon = nullptr;
    QWidget *scGPPanel_TitleBarContainer = nullptr;
    QLabel *scGPLabelLab_AppTitle = nullptr;
    QWidget *scGPPanel_WinButtonContainer = nullptr;
    TGlyphButton *MinButton = nullptr;
    TGlyphButton *MaxButton = nullptr;
    TGlyphButton *CloseButton = nullptr;
    TPanel *scGPPanel_Body = nullptr;
    QWidget *scGPPanel_bgFileTransfer = nullptr;
    TPanel *scGPPanel_Function = nullptr;
    QPushButton *scGPButton_StopClipboard = nullptr;
    QPushButton *scGPButton_ClearList = nullptr;
};

// Lays the window out around the transfer list (which becomes the form's child).
TFmainWidgets BuildFmainWidgets(QWidget *form, TScrollBoxTransfers *list);

// The desktop's button-shadow grey of the borders.
QColor BorderColour();

} // namespace transfermon
