#pragma once
// TMessageForm: the inbox's own message dialog, in the style of its main window: a dark title
// bar, a large symbol, the message and one or two buttons. One call shows it modally in one of
// five kinds, translates its texts (section "MessageForm"), optionally keeps it on top and
// optionally closes it by itself after a given time, and returns the button that ended it.
// The automatic close is a timer the dialog owns, so nothing outlives the dialog. Texts are
// shown as plain text. Main thread only.

#include "frame/glyphs.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class QAction;

namespace invitedesk {

// The dialog's results (the platform's modal results): OK from the right-hand button; abort
// from the other button, the close button and the automatic close; cancel when the window
// is closed otherwise (Escape, the window manager).
inline constexpr int kResultOk = 1;
inline constexpr int kResultCancel = 2;
inline constexpr int kResultAbort = 3;

enum class TMessageKind
{
    Information = 0,
    Question = 1,
    Error = 2,
    Warning = 3,
    Password = 4
};

// The picture of MessageImage: a symbol in a colour.
class TMessageImage : public QWidget
{
    Q_OBJECT
public:
    explicit TMessageImage(QWidget *parent = nullptr);
    frame::TGlyph glyph() const { return m_glyph; }
    QColor colour() const { return m_colour; }
    void setGlyph(frame::TGlyph glyph, const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    frame::TGlyph m_glyph;
    QColor m_colour;
};

class TMessageForm : public QDialog
{
    Q_OBJECT
public:
    // closeTimerInterval in milliseconds; 0 or less: no automatic close.
    explicit TMessageForm(int closeTimerInterval, QWidget *owner = nullptr);
    ~TMessageForm() override;

    // The kind's captions, symbol and buttons; a kind outside 0..4 keeps the design state.
    void Prepare(int kind, const QString &title, const QString &text, const QStringList &params);

    // Whether the automatic close is counting now.
    bool isAutoCloseRunning() const;

    QLabel *pan_title;
    QLabel *imgMainIcon;
    QToolButton *CloseButton_MU;
    QWidget *scGPPanel_MiddleContainer;
    TMessageImage *MessageImage;
    QLabel *MessageLabel;
    QLineEdit *scEdit_Input;
    QAction *scEdit_InputReveal;
    QWidget *scGPPanel_ContainerButton;
    QPushButton *OkButton;
    QPushButton *btnAnnulla;

public Q_SLOTS:
    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void CentreOkButton();
    void StopAutoClose();
    void scEdit_InputEnter();

    QTimer *_closeTimer = nullptr; // only with a close time
};

// Shows the dialog modally and returns its result; the dialog is gone on return.
int ShowMessageForm(int kind, const QString &title, const QString &text, const QStringList &params,
                    int closeTimerInterval, bool stayOnTop);
// ShowMessageForm of the question kind.
int ShowQuestionForm(const QString &title, const QString &text, const QStringList &params,
                     int closeTimerInterval, bool stayOnTop);

// For tests: hook runs once, on the next dialog, as soon as it is shown (inside its modal
// loop), and may inspect it or end it as a user would.
using TMessageFormShownHook = std::function<void(TMessageForm &form)>;
void GF_OnNextMessageFormShown(TMessageFormShownHook hook);

} // namespace invitedesk
