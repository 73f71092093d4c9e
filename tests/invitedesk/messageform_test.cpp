/*
 * Checks the message dialog TMessageForm. Prepare fills the dialog for a kind, a title, a text and
 * its parameters. ShowMessageForm and ShowQuestionForm run it modally and return the button's
 * result. Because the modal call blocks, each test registers a one-time hook with
 * GF_OnNextMessageFormShown; the hook plays the user once the dialog is on screen. The kind table
 * decides the symbol, its colour, the button captions and whether the password edit shows. An
 * optional close time ends the dialog with the abort result.
 */
#include "foundation/langtable.h"
#include "foundation/strutils.h"
#include "invitedesk/messageform.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace invitedesk {
namespace {

struct KindCase
{
    int kind;
    frame::TGlyph glyph;
    QColor colour; // invalid: the highlight colour
    const char *ok;
    const char *abort; // null: hidden, OK in the middle
    bool password;
};

class MessageKinds : public ::testing::TestWithParam<KindCase>
{};

TEST_P(MessageKinds, EachKindHasItsSymbolCaptionsAndButtons)
{
    const KindCase c = GetParam();
    // Made without showing so Prepare can be checked directly.
    TMessageForm form(0);
    form.Prepare(c.kind, QStringLiteral("Title"), QStringLiteral("Text"), {});
    form.show(); // laid out

    // Every kind keeps the same 450 by 180 size.
    EXPECT_EQ(form.size(), QSize(450, 180));
    EXPECT_EQ(form.MessageImage->glyph(), c.glyph);
    // An invalid colour in the case means the palette's highlight colour.
    EXPECT_EQ(form.MessageImage->colour(),
              c.colour.isValid() ? c.colour : QPalette().color(QPalette::Highlight));
    EXPECT_EQ(form.OkButton->text(), QString::fromLatin1(c.ok));
    EXPECT_EQ(form.scEdit_Input->isVisibleTo(&form), c.password);
    EXPECT_EQ(form.btnAnnulla->isVisibleTo(&form), c.abort != nullptr);
    if (c.abort != nullptr) {
        EXPECT_EQ(form.btnAnnulla->text(), QString::fromLatin1(c.abort));
        // QRect::right is left + width - 1, so right() + 1 equal to OK's left means the abort
        // button sits flush to OK's left with no gap.
        EXPECT_EQ(form.btnAnnulla->geometry().right() + 1, form.OkButton->geometry().left());
    } else {
        const int middle = form.scGPPanel_ContainerButton->width() / 2;
        // With no abort button, OK is centred in its panel within 5 pixels.
        EXPECT_NEAR(form.OkButton->geometry().center().x(), middle, 5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MessageKinds,
    ::testing::Values(
        KindCase{0, frame::TGlyph::Information, QColor(), "Ok", nullptr, false},
        KindCase{1, frame::TGlyph::Question, QColor(), "Yes", "No", false},
        KindCase{2, frame::TGlyph::Error, QColor(0xFF, 0x40, 0x40), "Close", nullptr, false},
        KindCase{3, frame::TGlyph::Warning, QColor(0xF0, 0xD5, 0x0F), "Ok", nullptr, false},
        KindCase{4, frame::TGlyph::Question, QColor(), "OK", "Abort", true},
        // Outside the table: the design state.
        KindCase{7, frame::TGlyph::Information, QColor(), "Confirm", "Abort", false}),
    [](const auto &info) { return "Kind" + std::to_string(info.param.kind); });

// Runs the dialog modally; answer plays the user once it shows (nothing: no answer).
int Show(int kind, int closeMs, const std::function<void(TMessageForm &)> &answer)
{
    if (answer)
        GF_OnNextMessageFormShown(answer);
    // The last argument is the stay-on-top flag, here off. A closeMs of 0 means no automatic
    // close.
    return ShowMessageForm(kind, QStringLiteral("Title"), QStringLiteral("Text"), {}, closeMs,
                           false);
}

TEST(MessageForm, TheButtonThatEndsItGivesTheResult)
{
    const struct
    {
        const char *what;
        std::function<void(TMessageForm &)> answer;
        int result;
    } cases[] = {
        {"OK button", [](TMessageForm &f) { f.OkButton->click(); }, kResultOk},
        {"abort button", [](TMessageForm &f) { f.btnAnnulla->click(); }, kResultAbort},
        {"close button", [](TMessageForm &f) { f.CloseButton_MU->click(); }, kResultAbort},
        {"closed otherwise", [](TMessageForm &f) { f.close(); }, kResultCancel},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Show(1, 0, c.answer), c.result) << c.what;
}

TEST(MessageForm, QuestionIsYesOnlyByItsYesButton)
{
    GF_OnNextMessageFormShown([](TMessageForm &f) {
        EXPECT_EQ(f.OkButton->text(), QStringLiteral("Yes"));
        f.OkButton->click();
    });
    // ShowQuestionForm returns 1 when Yes is pressed and 3 when No is pressed.
    EXPECT_EQ(ShowQuestionForm(QStringLiteral("T"), QStringLiteral("M"), {}, 0, false), 1);
    GF_OnNextMessageFormShown([](TMessageForm &f) { f.btnAnnulla->click(); });
    EXPECT_EQ(ShowQuestionForm(QStringLiteral("T"), QStringLiteral("M"), {}, 0, false), 3);
}

TEST(MessageForm, ClosesItselfAfterItsTimeWithTheAbortResult)
{
    QElapsedTimer clock;
    clock.start();
    bool counting = false;
    // The hook runs while the dialog shows, so it sees the 500 ms timer counting. The dialog then
    // ends by itself with kResultAbort after at least that long.
    EXPECT_EQ(Show(1, 500, [&](TMessageForm &f) { counting = f.isAutoCloseRunning(); }),
              kResultAbort);
    EXPECT_GE(clock.elapsed(), 500);
    EXPECT_TRUE(counting);
}

TEST(MessageForm, AClickBeforeTheTimeWinsAndWithoutATimeItWaits)
{
    bool stopped = false;
    EXPECT_EQ(Show(1, 60000,
                   [&](TMessageForm &f) {
                       // Clicking before the 60 s run out stops the timer, so the call returns at
                       // once with kResultOk.
                       f.OkButton->click();
                       stopped = !f.isAutoCloseRunning();
                   }),
              kResultOk);
    EXPECT_TRUE(stopped);

    bool counting = true;
    // With closeMs 0, no timer is started at all.
    EXPECT_EQ(Show(0, 0,
                   [&](TMessageForm &f) {
                       counting = f.isAutoCloseRunning();
                       f.OkButton->click();
                   }),
              kResultOk);
    EXPECT_FALSE(counting);
}

TEST(MessageForm, DraggingItsTitleBarMovesIt)
{
    QPoint start;
    QPoint moved;
    Show(0, 0, [&](TMessageForm &f) {
        start = f.pos();
        // The press point is 100 by 15 inside the title panel. The events are sent synchronously,
        // so the position can be read right after the release.
        const QPointF pressed = f.pan_title->mapToGlobal(QPointF(100, 15));
        const auto send = [&](QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, f.pan_title->mapFromGlobal(at), at, Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(f.pan_title, &event);
        };
        send(QEvent::MouseButtonPress, pressed, Qt::LeftButton);
        send(QEvent::MouseMove, pressed + QPointF(-60, 40), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, pressed + QPointF(-60, 40), Qt::NoButton);
        moved = f.pos();
        f.OkButton->click();
    });
    // The dialog moves by exactly the mouse's offset of -60 and 40.
    EXPECT_EQ(moved, start + QPoint(-60, 40));
}

TEST(MessageForm, StaysOnTopOnlyWhenAsked)
{
    for (const bool onTop : {false, true}) {
        // Starts opposite to the expected value, so a hook that never ran fails the check.
        bool flagged = !onTop;
        GF_OnNextMessageFormShown([&](TMessageForm &f) {
            flagged = f.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            f.OkButton->click();
        });
        ShowMessageForm(0, QStringLiteral("T"), QStringLiteral("M"), {}, 0, onTop);
        EXPECT_EQ(flagged, onTop);
    }
}

TEST(MessageForm, TitleAndTextAreTranslatedWithTheirParametersAsPlainText)
{
    QTemporaryDir dir;
    // Written as LangTest, so GF_LoadLanguageIniFromFile finds it under the name Test in that
    // folder.
    QFile file(dir.filePath(QStringLiteral("LangTest")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[MESSAGES_STRINGS]\n"
               "Remove @1 items from @2?=Togliere @1 voci da @2?\n"
               "Yes=Si\n"
               "No=No grazie\n");
    file.close();
    GF_LoadLanguageIniFromFile(QStringLiteral("Test"), dir.path() + u'/');

    TMessageForm form(0);
    // Each parameter is a run of its own: the override in the second ends before "?".
    const QString list = QStringLiteral("<i>\u202Elist</i>");
    form.Prepare(1, QStringLiteral("<b>@1</b>"), QStringLiteral("Remove @1 items from @2?"),
                 {QStringLiteral("12"), list});
    // @1 and @2 are replaced after translation, and each parameter is wrapped by SF_Isolated.
    // Plain text format keeps markup such as <b> visible as typed.
    EXPECT_EQ(form.pan_title->text(), "<b>" + SF_Isolated("12") + "</b>");
    EXPECT_EQ(form.pan_title->textFormat(), Qt::PlainText);
    EXPECT_EQ(form.MessageLabel->text(),
              "Togliere " + SF_Isolated("12") + " voci da " + SF_Isolated(list) + "?");
    EXPECT_EQ(form.MessageLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(form.OkButton->text(), QStringLiteral("Si"));
    EXPECT_EQ(form.btnAnnulla->text(), QStringLiteral("No grazie"));

    // No LangNone exists in the folder, so the Italian texts do not carry into later tests.
    GF_LoadLanguageIniFromFile(QStringLiteral("None"), dir.path() + u'/');
}

TEST(MessageForm, ThePasswordEditEmptiesItselfOnlyTheFirstTimeItIsEntered)
{
    TMessageForm form(0);
    // Kind 4 is the only kind with the password edit and its reveal action.
    form.Prepare(4, QStringLiteral("T"), QStringLiteral("M"), {});
    form.scEdit_Input->setText(QStringLiteral("typed before"));
    EXPECT_FALSE(form.scEdit_InputReveal->isVisible());

    QFocusEvent enter(QEvent::FocusIn);
    QCoreApplication::sendEvent(form.scEdit_Input, &enter);
    // The first focus-in clears text set before it and shows the reveal action.
    EXPECT_EQ(form.scEdit_Input->text(), QString());
    EXPECT_TRUE(form.scEdit_InputReveal->isVisible());

    form.scEdit_Input->setText(QStringLiteral("secret"));
    QCoreApplication::sendEvent(form.scEdit_Input, &enter);
    // Later focus-ins keep what was typed, and the edit stays masked until the reveal action is
    // triggered.
    EXPECT_EQ(form.scEdit_Input->text(), QStringLiteral("secret"));
    EXPECT_EQ(form.scEdit_Input->echoMode(), QLineEdit::Password);
    form.scEdit_InputReveal->trigger();
    EXPECT_EQ(form.scEdit_Input->echoMode(), QLineEdit::Normal);
}

} // namespace
} // namespace invitedesk
