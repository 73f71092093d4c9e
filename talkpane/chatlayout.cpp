/*
 * Builds the chat window's widget tree into a given form and returns pointers to the widgets the
 * window drives. A white framed main panel holds a column of three bands: a 35-pixel title band
 * with the title and the save, minimise and close buttons, the room pages taking all remaining
 * height, and an 84-pixel input band with the line edit and the send button. Style sheets are set
 * only on the two bands, and object names match the #name selectors in those sheets.
 */
#include "talkpane/chatlayout.h"

#include "frame/glyphs.h"
#include "talkpane/chatpages.h"
#include "talkpane/tabstrip.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace talkpane {

namespace {

// The bands' looks, one style sheet each. The rooms between them take none: a style sheet
// reaches every widget below the one it is set on, and a room's chat log under one costs three
// times the memory.
const QString TitleBandStyle = QStringLiteral(
    "QFrame#scGPPanel_TopBackground { border: none; }"
    "QFrame#scGPPanel_TopOrange { background: #f4430c; border: none; }"
    "QLabel#scGPLabel_NameTitle { color: white; font-family: Roboto; font-weight: bold;"
    " font-size: 15px; border: none; }"
    "QToolButton { border: none; background: transparent; }"
    "QToolButton:hover { background: #f76a3c; }"
    "QToolButton:pressed { background: #c7360a; }");
const QString InputBandStyle = QStringLiteral(
    "QFrame#scGPPanel_BottomBackground { background: white; border: none; }"
    "QFrame#scGPPanel_InputText, QFrame#scGPPanel_SendIcon { border: none; }"
    "QLineEdit { color: black; font-family: Roboto; font-size: 16px; background: white;"
    " border: 1px solid #c8c8c8; border-radius: 4px; padding: 0 6px; }"
    "QLineEdit:hover, QLineEdit:focus { border: 1px solid #f4430c; }"
    "QPushButton { background: #f4430c; border: none; border-radius: 3px; }"
    "QPushButton:hover { background: #f76a3c; }"
    "QPushButton:pressed { background: #c7360a; }");

// The panel that fills the window: white, with a 1-pixel frame in the shadow colour.
class TMainPanel final : public QFrame
{
public:
    explicit TMainPanel(QWidget *parent)
        : QFrame(parent)
    {
        // Keeps child widgets off the one-pixel border line painted below.
        setContentsMargins(1, 1, 1, 1); // the frame's line
    }

protected:
    // With a one-pixel pen, drawRect covers one pixel more than the rect's width and height, so
    // the rect is shrunk by one to keep the right and bottom lines inside the widget.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(QColor(180, 180, 180));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// The object name is what the bands' style sheets select on; Frame defaults to QFrame and is
// TMainPanel only for the outer panel.
template <typename Frame = QFrame> Frame *Panel(QWidget *parent, const char *name)
{
    auto *panel = new Frame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

// The fixed height of 35 equals the title band's height. NoFocus keeps a click on a button from
// taking the focus away from the input.
QToolButton *BandButton(QWidget *parent, const char *name, frame::TGlyph glyph, int width)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(width, 35);
    button->setIcon(frame::GlyphIcon(glyph, Qt::white, 20));
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TChatWidgets BuildChatLayout(QWidget *form)
{
    TChatWidgets w;
    auto *outer = new QVBoxLayout(form);
    outer->setContentsMargins(0, 0, 0, 0);
    QFrame *main = Panel<TMainPanel>(form, "scGPPanel_MainBackground");
    outer->addWidget(main);
    auto *column = new QVBoxLayout(main);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    // Title band.
    QFrame *top = Panel(main, "scGPPanel_TopBackground");
    // Set on the band rather than the form, so its rules reach only the title widgets.
    top->setStyleSheet(TitleBandStyle);
    top->setFixedHeight(35);
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    QFrame *orange = Panel(top, "scGPPanel_TopOrange");
    topRow->addWidget(orange);
    auto *band = new QHBoxLayout(orange);
    band->setContentsMargins(12, 0, 0, 0);
    band->setSpacing(0);
    w.title = new QLabel(QStringLiteral("Chat"), orange);
    w.title->setObjectName(QStringLiteral("scGPLabel_NameTitle"));
    // Plain text, so a title set later is never read as rich text.
    w.title->setTextFormat(Qt::PlainText);
    // Stretch 1 lets the title take the free width and pushes the three buttons to the right edge.
    band->addWidget(w.title, 1, Qt::AlignVCenter);
    w.saveButton = BandButton(orange, "scGPGlyphButton_SaveToFile", frame::TGlyph::Download, 35);
    w.saveButton->setToolTip(QStringLiteral("Save to file"));
    band->addWidget(w.saveButton);
    w.minButton = BandButton(orange, "MinButton", frame::TGlyph::Minimize, 46);
    band->addWidget(w.minButton);
    w.closeButton = BandButton(orange, "CloseButton_CF", frame::TGlyph::Close, 35);
    band->addWidget(w.closeButton);
    column->addWidget(top);

    // The rooms.
    QFrame *middle = Panel(main, "scGPPanel_MiddleBackground");
    auto *middleBox = new QVBoxLayout(middle);
    middleBox->setContentsMargins(0, 0, 0, 0);
    w.pages = new TChatPages(middle);
    w.pages->setObjectName(QStringLiteral("scGPPageControl_Chats"));
    // With the strip hidden, rooms can be switched only through setCurrentIndex, not by clicking a
    // tab.
    w.pages->tabBar()->hide();
    middleBox->addWidget(w.pages);
    // Stretch 1 gives the rooms every pixel the two fixed-height bands leave.
    column->addWidget(middle, 1);

    // Input band.
    QFrame *bottom = Panel(main, "scGPPanel_BottomBackground");
    bottom->setStyleSheet(InputBandStyle);
    bottom->setFixedHeight(84);
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(0, 0, 0, 0);
    bottomRow->setSpacing(0);
    QFrame *inputPanel = Panel(bottom, "scGPPanel_InputText");
    // The input panel has a fixed width, and the send panel gets the rest through its stretch of
    // 1. The line edit is 249 - 15 - 5 = 229 pixels wide. Its margins also fit exactly: 84 - 25 -
    // 27 = 32, the line edit's fixed height.
    inputPanel->setFixedWidth(249);
    auto *inputBox = new QVBoxLayout(inputPanel);
    inputBox->setContentsMargins(15, 25, 5, 27);
    w.input = new QLineEdit(inputPanel);
    w.input->setObjectName(QStringLiteral("scGPEdit_InputTyping"));
    w.input->setPlaceholderText(QStringLiteral("Type your message ..."));
    // Typed or pasted text longer than 255 characters is cut at that length.
    w.input->setMaxLength(255);
    w.input->setFixedHeight(32);
    inputBox->addWidget(w.input);
    bottomRow->addWidget(inputPanel);
    QFrame *sendPanel = Panel(bottom, "scGPPanel_SendIcon");
    auto *sendBox = new QVBoxLayout(sendPanel);
    // The same top and bottom margins as the input box, so the 32-pixel button lines up with the
    // line edit.
    sendBox->setContentsMargins(5, 25, 17, 27);
    w.sendButton = new QPushButton(sendPanel);
    w.sendButton->setObjectName(QStringLiteral("scGPButton_SendMessage"));
    w.sendButton->setIcon(frame::GlyphIcon(frame::TGlyph::Send, Qt::white, 20));
    w.sendButton->setIconSize(QSize(20, 20));
    w.sendButton->setFocusPolicy(Qt::NoFocus);
    w.sendButton->setFixedHeight(32);
    sendBox->addWidget(w.sendButton);
    bottomRow->addWidget(sendPanel, 1);
    column->addWidget(bottom);
    return w;
}

} // namespace talkpane
