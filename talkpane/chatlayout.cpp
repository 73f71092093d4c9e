#include "talkpane/chatlayout.h"

#include "frame/glyphs.h"
#include "talkpane/chatpages.h"
#include "talkpane/tabstrip.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace talkpane {

namespace {

const QString OrangeCss = QStringLiteral("#f4430c");

QFrame *Panel(QWidget *parent, const char *name, const QString &css)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setStyleSheet(QStringLiteral("QFrame#%1 { %2 }").arg(panel->objectName(), css));
    return panel;
}

QToolButton *BandButton(QWidget *parent, const char *name, frame::TGlyph glyph, int width)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(width, 35);
    button->setIcon(frame::GlyphIcon(glyph, Qt::white, 20));
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"
                                         "QToolButton:hover { background: #f76a3c; }"
                                         "QToolButton:pressed { background: #c7360a; }"));
    return button;
}

} // namespace

TChatWidgets BuildChatLayout(QWidget *form)
{
    TChatWidgets w;
    auto *outer = new QVBoxLayout(form);
    outer->setContentsMargins(0, 0, 0, 0);
    QFrame *main = Panel(form, "scGPPanel_MainBackground",
                         QStringLiteral("background: white; border: 1px solid #b4b4b4;"));
    outer->addWidget(main);
    auto *column = new QVBoxLayout(main);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    // Title band.
    QFrame *top = Panel(main, "scGPPanel_TopBackground", QStringLiteral("border: none;"));
    top->setFixedHeight(35);
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    QFrame *orange = Panel(top, "scGPPanel_TopOrange",
                           QStringLiteral("background: %1; border: none;").arg(OrangeCss));
    topRow->addWidget(orange);
    auto *band = new QHBoxLayout(orange);
    band->setContentsMargins(12, 0, 0, 0);
    band->setSpacing(0);
    w.title = new QLabel(QStringLiteral("Chat"), orange);
    w.title->setObjectName(QStringLiteral("scGPLabel_NameTitle"));
    w.title->setTextFormat(Qt::PlainText);
    w.title->setStyleSheet(QStringLiteral(
        "color: white; font-family: Roboto; font-weight: bold; font-size: 15px; border: none;"));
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
    QFrame *middle = Panel(main, "scGPPanel_MiddleBackground",
                           QStringLiteral("background: white; border: none;"));
    auto *middleBox = new QVBoxLayout(middle);
    middleBox->setContentsMargins(0, 0, 0, 0);
    w.pages = new TChatPages(middle);
    w.pages->setObjectName(QStringLiteral("scGPPageControl_Chats"));
    w.pages->tabBar()->hide();
    middleBox->addWidget(w.pages);
    column->addWidget(middle, 1);

    // Input band.
    QFrame *bottom = Panel(main, "scGPPanel_BottomBackground",
                           QStringLiteral("background: white; border: none;"));
    bottom->setFixedHeight(84);
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(0, 0, 0, 0);
    bottomRow->setSpacing(0);
    QFrame *inputPanel = Panel(bottom, "scGPPanel_InputText", QStringLiteral("border: none;"));
    inputPanel->setFixedWidth(249);
    auto *inputBox = new QVBoxLayout(inputPanel);
    inputBox->setContentsMargins(15, 25, 5, 27);
    w.input = new QLineEdit(inputPanel);
    w.input->setObjectName(QStringLiteral("scGPEdit_InputTyping"));
    w.input->setPlaceholderText(QStringLiteral("Type your message ..."));
    w.input->setMaxLength(255);
    w.input->setFixedHeight(32);
    w.input->setStyleSheet(
        QStringLiteral(
            "QLineEdit { color: black; font-family: Roboto; font-size: 16px; background: white;"
            " border: 1px solid #c8c8c8; border-radius: 4px; padding: 0 6px; }"
            "QLineEdit:hover, QLineEdit:focus { border: 1px solid %1; }")
            .arg(OrangeCss));
    inputBox->addWidget(w.input);
    bottomRow->addWidget(inputPanel);
    QFrame *sendPanel = Panel(bottom, "scGPPanel_SendIcon", QStringLiteral("border: none;"));
    auto *sendBox = new QVBoxLayout(sendPanel);
    sendBox->setContentsMargins(5, 25, 17, 27);
    w.sendButton = new QPushButton(sendPanel);
    w.sendButton->setObjectName(QStringLiteral("scGPButton_SendMessage"));
    w.sendButton->setIcon(frame::GlyphIcon(frame::TGlyph::Send, Qt::white, 20));
    w.sendButton->setIconSize(QSize(20, 20));
    w.sendButton->setFocusPolicy(Qt::NoFocus);
    w.sendButton->setFixedHeight(32);
    w.sendButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border: none; border-radius: 3px; }"
                       "QPushButton:hover { background: #f76a3c; }"
                       "QPushButton:pressed { background: #c7360a; }")
            .arg(OrangeCss));
    sendBox->addWidget(w.sendButton);
    bottomRow->addWidget(sendPanel, 1);
    column->addWidget(bottom);
    return w;
}

} // namespace talkpane
