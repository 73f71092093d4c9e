/*
 * Builds and runs the inbox's modal message dialog: a frameless 450 x 180 box with a dark
 * draggable title, a glyph, a wrapped message, an optional password field and one or two rounded
 * buttons. Prepare fills it from a kind index that selects one row of a small table (glyph,
 * colour, captions, password field), after translating the title and text with their parameters.
 * The dialog ends through done with kResultOk, kResultAbort or kResultCancel, whichever comes
 * first from the buttons, the close button, Escape or the optional auto-close timer.
 * ShowMessageForm runs one dialog on the stack and returns its result, and a hook set by
 * GF_OnNextMessageFormShown runs once inside the next dialog's modal loop.
 */
#include "invitedesk/messageform.h"

#include "foundation/langtable.h"
#include "frame/brandingicon.h"
#include "frame/formtranslation.h"
#include "frame/windowdrag.h"
#include "frame/windowhelpers.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace invitedesk {

namespace {

constexpr int kWidth = 450;
constexpr int kHeight = 180;
// Width of the frame paintEvent draws; the content sits inside it on every side.
constexpr int kBorder = 1;
// Margin around the button panel, also used by CentreOkButton's width sum.
constexpr int kButtonPanelMargin = 3;

TMessageFormShownHook &nextShownHook()
{
    // A function-local static, built on first use and kept for the life of the process.
    static TMessageFormShownHook hook;
    return hook;
}

QFont RobotoPx(int px, bool bold = false)
{
    QFont f(QStringLiteral("Roboto"));
    // Pixel size rather than point size, so these fixed layouts keep their proportions.
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

QColor HighlightColour()
{
    // A default-constructed palette is the application palette, so this follows the application's
    // highlight.
    return QPalette().color(QPalette::Highlight);
}

// A flat button with rounded corners in one fill, whatever its state.
class TRoundedButton : public QPushButton
{
public:
    TRoundedButton(const QString &name, const QColor &fill, const QColor &ink, QWidget *parent)
        : QPushButton(parent)
        , m_fill(fill)
        , m_ink(ink)
    {
        setObjectName(name);
        // Two buttons of 121 exactly fill the 242 pixels between the button panel's 100-pixel
        // margins.
        setFixedSize(121, 34);
        setFont(RobotoPx(13));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill);
        // The half-pixel inset keeps the antialiased edge inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        if (hasFocus()) {
            p.setPen(QPen(m_ink, 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            // A dotted focus ring, 3.5 pixels inside the edge, in the text colour.
            p.drawRoundedRect(QRectF(rect()).adjusted(3.5, 3.5, -3.5, -3.5), 3, 3);
        }
        p.setPen(m_ink);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor m_fill;
    QColor m_ink;
};

QWidget *Container(const QString &name, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    return widget;
}

// One row of the kinds table.
struct TKindRow
{
    frame::TGlyph glyph;
    QColor colour; // invalid: the highlight colour
    const char *okCaption;
    const char *abortCaption; // null: the abort button is hidden and OK stands in the middle
    bool password;
};

const TKindRow &KindRow(TMessageKind kind)
{
    // The rows must stay in TMessageKind's order, because the kind's value is the index. Prepare
    // rejects values outside 0..4 before calling this.
    static const TKindRow rows[] = {
        {frame::TGlyph::Information, QColor(), "Ok", nullptr, false},
        {frame::TGlyph::Question, QColor(), "Yes", "No", false},
        {frame::TGlyph::Error, QColor(0xFF, 0x40, 0x40), "Close", nullptr, false},
        // The design also moves OK to the abort button's place: the same spot once it is alone.
        {frame::TGlyph::Warning, QColor(0xF0, 0xD5, 0x0F), "Ok", nullptr, false},
        {frame::TGlyph::Question, QColor(), "OK", "Abort", true},
    };
    // No bounds check here; callers pass only the five valid kinds.
    return rows[static_cast<int>(kind)];
}

} // namespace

TMessageImage::TMessageImage(QWidget *parent)
    : QWidget(parent)
    , m_glyph(frame::TGlyph::Information)
    , m_colour(HighlightColour())
{}

void TMessageImage::setGlyph(frame::TGlyph glyph, const QColor &colour)
{
    m_glyph = glyph;
    m_colour = colour;
    update();
}

void TMessageImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    constexpr qreal kSize = 40.0;
    // A fixed 40 x 40 glyph, centred whatever the widget's size.
    frame::DrawGlyph(p, m_glyph,
                     QRectF((width() - kSize) / 2, (height() - kSize) / 2, kSize, kSize), m_colour);
}

TMessageForm::TMessageForm(int closeTimerInterval, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("MessageForm"));
    setWindowTitle(QStringLiteral("Message"));
    setFixedSize(kWidth, kHeight);
    setFont(RobotoPx(11));
    setModal(true);

    // scGPPanel_MainContent fills the dialog inside its one-pixel border (painted below).
    auto *content = Container(QStringLiteral("scGPPanel_MainContent"), this);
    auto *outer = new QVBoxLayout(this);
    // With a one-pixel margin on each side, the content is 448 x 178.
    outer->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    outer->addWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pan_title = new QLabel(QStringLiteral("Message"), content);
    pan_title->setObjectName(QStringLiteral("pan_title"));
    LF_SetDesignClass(pan_title, QStringLiteral("TscGPPanel"));
    pan_title->setTextFormat(Qt::PlainText);
    pan_title->setAlignment(Qt::AlignCenter);
    pan_title->setFixedHeight(30);
    pan_title->setFont(RobotoPx(13, true));
    pan_title->setAutoFillBackground(true);
    QPalette dark = pan_title->palette();
    // A background in the palette's shadow colour with white text.
    dark.setColor(QPalette::Window, dark.color(QPalette::Shadow));
    dark.setColor(QPalette::WindowText, Qt::white);
    pan_title->setPalette(dark);
    column->addWidget(pan_title);

    imgMainIcon = new QLabel(pan_title);
    imgMainIcon->setObjectName(QStringLiteral("imgMainIcon"));
    LF_SetDesignClass(imgMainIcon, QStringLiteral("TImage"));
    // 5 + 20 + 5 centres the icon vertically in the 30-pixel title.
    imgMainIcon->setGeometry(9, 5, 20, 20);
    imgMainIcon->setPixmap(GF_LoadMainIcon(20));

    // Dragging the title or the icon moves the dialog, which has no system frame.
    auto *dragger = new frame::TWindowDragger(this);
    dragger->watch(pan_title);
    dragger->watch(imgMainIcon);

    CloseButton_MU = new QToolButton(pan_title);
    CloseButton_MU->setObjectName(QStringLiteral("CloseButton_MU"));
    CloseButton_MU->setAutoRaise(true);
    CloseButton_MU->setFocusPolicy(Qt::NoFocus);
    CloseButton_MU->setIcon(frame::GlyphIcon(frame::TGlyph::Close, Qt::white, 20));
    CloseButton_MU->setIconSize(QSize(20, 20));
    // x = 450 - 2 - 45 = 403, so the 45-pixel button ends at 448, the title's right edge.
    CloseButton_MU->setGeometry(kWidth - 2 * kBorder - 45, 0, 45, 29);

    auto *borderPanel = Container(QStringLiteral("BorderPanel"), content);
    borderPanel->setFixedHeight(92);
    auto *message = new QHBoxLayout(borderPanel);
    message->setContentsMargins(5, 0, 0, 0);
    message->setSpacing(0);
    auto *imageInfo = Container(QStringLiteral("scGPPanel_ImageInfo"), borderPanel);
    imageInfo->setFixedWidth(90);
    auto *imageHolder = new QVBoxLayout(imageInfo);
    imageHolder->setContentsMargins(0, 0, 0, 0);
    MessageImage = new TMessageImage(imageInfo);
    MessageImage->setObjectName(QStringLiteral("MessageImage"));
    LF_SetDesignClass(MessageImage, QStringLiteral("TscGPCharImage"));
    imageHolder->addWidget(MessageImage);
    message->addWidget(imageInfo);

    scGPPanel_MiddleContainer = Container(QStringLiteral("scGPPanel_MiddleContainer"), borderPanel);
    auto *middle = new QVBoxLayout(scGPPanel_MiddleContainer);
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    MessageLabel = new QLabel(scGPPanel_MiddleContainer);
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    MessageLabel->setTextFormat(Qt::PlainText);
    MessageLabel->setWordWrap(true);
    MessageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    MessageLabel->setFont(RobotoPx(12));
    // At most 50 pixels, so longer wrapped text does not grow the 92-pixel message panel.
    MessageLabel->setMaximumHeight(50);
    middle->addWidget(MessageLabel, 1);
    scEdit_Input = new QLineEdit(scGPPanel_MiddleContainer);
    scEdit_Input->setObjectName(QStringLiteral("scEdit_Input"));
    scEdit_Input->setFixedHeight(30);
    scEdit_Input->setFont(RobotoPx(15));
    // The field starts masked. Its reveal action stays hidden until the field first gets focus.
    scEdit_Input->setEchoMode(QLineEdit::Password);
    scEdit_Input->setPlaceholderText(QStringLiteral("Password"));
    scEdit_Input->hide();
    scEdit_Input->installEventFilter(this);
    scEdit_InputReveal =
        scEdit_Input->addAction(frame::GlyphIcon(frame::TGlyph::Reveal, QColor(90, 90, 90), 16),
                                QLineEdit::TrailingPosition);
    scEdit_InputReveal->setObjectName(QStringLiteral("scEdit_InputReveal"));
    scEdit_InputReveal->setCheckable(true);
    scEdit_InputReveal->setVisible(false);
    // Dynamic property recording whether the field has had focus yet; scEdit_InputEnter reads it.
    scEdit_Input->setProperty("firstEntered", false);
    middle->addWidget(scEdit_Input);
    middle->addStretch(0);
    message->addWidget(scGPPanel_MiddleContainer, 1);
    column->addWidget(borderPanel);

    auto *buttonHolder = new QVBoxLayout;
    buttonHolder->setContentsMargins(kButtonPanelMargin, kButtonPanelMargin, kButtonPanelMargin,
                                     kButtonPanelMargin);
    scGPPanel_ContainerButton = Container(QStringLiteral("scGPPanel_ContainerButton"), content);
    scGPPanel_ContainerButton->setFixedHeight(40);
    auto *buttons = new QHBoxLayout(scGPPanel_ContainerButton);
    // The inner width is 442 - 200 = 242, exactly two buttons, so the leading stretch gets no
    // space while both are shown.
    buttons->setContentsMargins(100, 0, 100, 0);
    buttons->setSpacing(0);
    buttons->addStretch(1);
    btnAnnulla = new TRoundedButton(QStringLiteral("btnAnnulla"), QColor(192, 192, 192), Qt::black,
                                    scGPPanel_ContainerButton);
    btnAnnulla->setText(QStringLiteral("Abort"));
    OkButton = new TRoundedButton(QStringLiteral("OkButton"), QColor(0xF4, 0x43, 0x0C), Qt::white,
                                  scGPPanel_ContainerButton);
    OkButton->setText(QStringLiteral("Confirm"));
    // OK is the default button, so Enter in the dialog confirms.
    OkButton->setDefault(true);
    buttons->addWidget(btnAnnulla);
    buttons->addWidget(OkButton);
    buttonHolder->addWidget(scGPPanel_ContainerButton);
    column->addLayout(buttonHolder);
    column->addStretch(1);

    connect(OkButton, &QPushButton::clicked, this, [this] { done(kResultOk); });
    connect(btnAnnulla, &QPushButton::clicked, this, [this] { done(kResultAbort); });
    // The title's close button gives the same result as the Abort button.
    connect(CloseButton_MU, &QToolButton::clicked, this, [this] { done(kResultAbort); });
    // When checked, the reveal action shows the typed text; unchecking masks it again.
    connect(scEdit_InputReveal, &QAction::toggled, this, [this](bool reveal) {
        scEdit_Input->setEchoMode(reveal ? QLineEdit::Normal : QLineEdit::Password);
    });

    // No timer is created for an interval of zero or less. When it fires, the dialog ends with
    // kResultAbort.
    if (closeTimerInterval > 0) {
        _closeTimer = new QTimer(this);
        _closeTimer->setSingleShot(true);
        _closeTimer->setTimerType(Qt::PreciseTimer);
        _closeTimer->setInterval(closeTimerInterval);
        connect(_closeTimer, &QTimer::timeout, this, [this] { done(kResultAbort); });
    }
    FormCreate();
}

TMessageForm::~TMessageForm() = default;

void TMessageForm::FormCreate()
{
    UNA_GlobalFunctions::GF_ConfigureCaptionBarIcon(imgMainIcon);
    // The caption icon is set up before the form's texts are translated.
    LF_TradForm(this);
}

void TMessageForm::Prepare(int kind, const QString &title, const QString &text,
                           const QStringList &params)
{
    // The message column starts 25 pixels down and leaves 40 pixels on the right.
    scGPPanel_MiddleContainer->layout()->setContentsMargins(0, 25, 40, 0);
    // Each parameter a run of its own: nothing in it turns the sentence's words around.
    pan_title->setText(LF_TradStrParamsShown(title, params));
    MessageLabel->setText(LF_TradStrParamsShown(text, params));
    // For an out-of-range kind, the title and text are still set, but the glyph and both buttons
    // keep what the constructor gave them.
    if (kind < 0 || kind > 4)
        return;
    const TKindRow &row = KindRow(static_cast<TMessageKind>(kind));
    // An invalid colour in the table means the highlight colour.
    MessageImage->setGlyph(row.glyph, row.colour.isValid() ? row.colour : HighlightColour());
    OkButton->setText(LF_TradStr(QString::fromLatin1(row.okCaption)));
    if (row.abortCaption != nullptr) {
        btnAnnulla->setText(LF_TradStr(QString::fromLatin1(row.abortCaption)));
    } else {
        btnAnnulla->hide();
        // With Abort hidden, only the stretch and OK remain, and the right margin is recomputed to
        // bring OK towards the middle.
        CentreOkButton();
    }
    scEdit_Input->setVisible(row.password);
}

void TMessageForm::CentreOkButton()
{
    // The panel's width as the dialog's fixed size gives it (a hidden dialog is not laid out).
    const int panelWidth = kWidth - 2 * kBorder - 2 * kButtonPanelMargin;
    QMargins margins = scGPPanel_ContainerButton->layout()->contentsMargins();
    // 442 / 2 - 121 / 2 - 4 = 221 - 60 - 4 = 157. With the left margin of 100, the stretch takes
    // 64 of the 185 pixels between the margins, so OK spans 164 to 285.
    margins.setRight(panelWidth / 2 - OkButton->width() / 2 - 4);
    scGPPanel_ContainerButton->layout()->setContentsMargins(margins);
}

bool TMessageForm::isAutoCloseRunning() const
{
    // False when no timer was created, and also once it has fired or been stopped.
    return _closeTimer != nullptr && _closeTimer->isActive();
}

void TMessageForm::StopAutoClose()
{
    if (_closeTimer != nullptr)
        _closeTimer->stop();
}

void TMessageForm::done(int result)
{
    // The first of a button, the close button and the timer decides; the others are stopped.
    StopAutoClose();
    QDialog::done(result);
}

void TMessageForm::reject()
{
    // Escape, and any other rejection, gives kResultCancel, which callers can tell apart from
    // kResultAbort.
    done(kResultCancel);
}

void TMessageForm::showEvent(QShowEvent *event)
{
    if (const QScreen *where = screen()) {
        QRect area = where->availableGeometry();
        // The dialog is centred on the available area of its own screen at every showing.
        move(area.center() - rect().center());
    }
    QDialog::showEvent(event);
    // The countdown starts at showing, not at construction, and a running timer is not restarted.
    if (_closeTimer != nullptr && !_closeTimer->isActive())
        _closeTimer->start();
    // std::exchange leaves the stored hook empty, so it applies to this one dialog only.
    if (TMessageFormShownHook hook = std::exchange(nextShownHook(), {})) {
        // Inside the modal loop, as a user's answer would come.
        QTimer::singleShot(0, this, [this, hook] { hook(*this); });
    }
}

void TMessageForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool TMessageForm::eventFilter(QObject *watched, QEvent *event)
{
    // Focus arriving in the password field triggers the first-entry handling.
    if (watched == scEdit_Input && event->type() == QEvent::FocusIn)
        scEdit_InputEnter();
    return QDialog::eventFilter(watched, event);
}

void TMessageForm::scEdit_InputEnter()
{
    // The first-entry handling runs once per dialog.
    if (scEdit_Input->property("firstEntered").toBool())
        return;
    scEdit_Input->setProperty("firstEntered", true);
    scEdit_InputReveal->setVisible(true);
    // Clears whatever the field held before its first focus.
    scEdit_Input->clear();
}

int ShowMessageForm(int kind, const QString &title, const QString &text, const QStringList &params,
                    int closeTimerInterval, bool stayOnTop)
{
    // A stack dialog, destroyed when this function returns.
    TMessageForm form(closeTimerInterval);
    form.Prepare(kind, title, text, params);
    // The flag is set before exec shows the dialog.
    if (stayOnTop)
        form.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Returns the result done was given: kResultOk, kResultAbort or kResultCancel.
    return form.exec();
}

int ShowQuestionForm(const QString &title, const QString &text, const QStringList &params,
                     int closeTimerInterval, bool stayOnTop)
{
    // The Question kind shows Yes and No, and Yes returns kResultOk.
    return ShowMessageForm(static_cast<int>(TMessageKind::Question), title, text, params,
                           closeTimerInterval, stayOnTop);
}

void GF_OnNextMessageFormShown(TMessageFormShownHook hook)
{
    // Replaces any hook that no dialog has consumed yet.
    nextShownHook() = std::move(hook);
}

} // namespace invitedesk
