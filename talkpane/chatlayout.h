#pragma once
// The chat window's widgets: title band with the save, minimise and close buttons, the page
// control of the rooms and the input band with the send button. Builds them into the window and
// names each as the language file knows it. Main thread.

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace talkpane {

class TChatPages;

inline constexpr int ChatWindowWidth = 311;
inline constexpr int ChatWindowHeight = 428;

struct TChatWidgets
{
    QLabel *title = nullptr;
    QToolButton *closeButton = nullptr;
    QToolButton *minButton = nullptr;
    QToolButton *saveButton = nullptr;
    TChatPages *pages = nullptr;
    QLineEdit *input = nullptr;
    QPushButton *sendButton = nullptr;
};

// The widgets are children of form, which owns them.
TChatWidgets BuildChatLayout(QWidget *form);

} // namespace talkpane
