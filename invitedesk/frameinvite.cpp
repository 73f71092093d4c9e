/*
 * Paints and lays out one invitation row: fixed constants place three text rows right of the
 * stripe and the connect button right of the text part, all relative to the row's top-left corner.
 * Each colour setter calls changed() to ask for a repaint, and setTexts does so only when a text
 * differs. Clicks reach the window through IMainForm, and Delete also marks the invitation so the
 * next refresh drops the row. StripeColour and RowFill pick the colours of a new row.
 */
#include "invitedesk/frameinvite.h"

#include "foundation/langtable.h"
#include "frame/windowparts.h"
#include "invitedesk/imainform.h"
#include "invitedesk/invitequeue.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

namespace invitedesk {

namespace {

constexpr int kMargin = 3;
constexpr int kLeftSide = 408; // the text part, margins included
constexpr int kInnerLeft = 25;
constexpr int kInnerTop = 11;
constexpr int kTextRow = 20;
constexpr int kButtonTop = 5;

// Both fonts are built once, on the first call, and returned by reference, so painting many rows
// rebuilds neither; both are 13 px Roboto.
const QFont &LabelFont(bool bold)
{
    static const QFont plain = frame::RobotoPx(13);
    static const QFont heavy = [] {
        QFont f = frame::RobotoPx(13);
        f.setBold(true);
        return f;
    }();
    return bold ? heavy : plain;
}

// Worked numbers: left = 8 + 3 + 25 = 36, width = 408 − 6 − 25 = 377, and top = 14 + row × 20, so
// row 0 is at 14, row 1 at 34 and row 2 at 54, ending at 74 inside the 90 px row.
QRect TextRow(int row)
{
    const int left = TFrameSingleInvite::kStripeWidth + kMargin + kInnerLeft;
    return {left, kMargin + kInnerTop + row * kTextRow, kLeftSide - 2 * kMargin - kInnerLeft,
            kTextRow};
}

// The text is cut with an ellipsis to the box's width so it never runs into the next part of the
// row.
void DrawElided(QPainter &p, const QRect &box, const QString &text, const QFont &font)
{
    p.setFont(font);
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width());
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

} // namespace

// hoursLeft is truncated toward zero, so 59 minutes past the expiry still gives 0 and the light
// green; only a full hour past gives −1 and grey.
QColor StripeColour(int hoursLeft)
{
    if (hoursLeft >= 2)
        return QColor(0x00, 0xFF, 0x40);
    if (hoursLeft >= 0)
        return QColor(0x80, 0xFF, 0x80);
    return QColor(0x7F, 0x7F, 0x7F);
}

// The tint has alpha 25 of 255; paint lays white first, so it shows as a faint grey over white.
QColor RowFill(int rowsBefore)
{
    if (rowsBefore % 2 == 0)
        return Qt::white;
    QColor shade = frame::BorderColour();
    shade.setAlpha(25);
    return shade;
}

// The stripe starts grey and the fill white until ShowInvite sets both; the expiry line built here
// is replaced there by setTexts.
TFrameSingleInvite::TFrameSingleInvite(IMainForm *pf, const QString &id, const QString &code,
                                       const QString &note, const QString &remoteIdFrom,
                                       const QString &arrivalDate, const QString &timeLeftStr)
    : _fmain(pf)
    , _id(id)
    , _code(code)
    , _note(note)
    , _remoteIdFrom(remoteIdFrom)
    , _arrivalDate(arrivalDate)
    , _timeLeftStr(timeLeftStr)
    , m_stripe(0x7F, 0x7F, 0x7F)
    , m_fill(Qt::white)
{
    m_texts.expire = LF_TradStr(QStringLiteral("expires in")) + u' ' + _timeLeftStr;
}

// Comparing all four texts keeps a refresh that changes nothing from repainting.
void TFrameSingleInvite::setTexts(const TTexts &texts)
{
    if (m_texts == texts)
        return;
    m_texts = texts;
    changed();
}

void TFrameSingleInvite::setStripeColour(const QColor &colour)
{
    m_stripe = colour;
    changed();
}

void TFrameSingleInvite::setFillColour(const QColor &colour)
{
    m_fill = colour;
    changed();
}

void TFrameSingleInvite::ConnectClick()
{
    _fmain->SendConnectionCommand(_id, _code);
}

// Static, so it works after the row is gone: the request is sent first, then the invitation is
// marked.
void TFrameSingleInvite::Delete(IMainForm *window, const QString &id)
{
    window->SendSingleFrameDeleteCommand(id);
    GF_MarkInviteToRemove(id);
}

// Worked numbers: left = 8 + 408 + 3 = 419, top = 8, height = 90 − 6 − 5 = 79; at kWidth 498 the
// width is 498 − 419 − 3 = 76, and a narrower row gives at least 0.
QRect TFrameSingleInvite::buttonRect(int rowWidth)
{
    const int left = kStripeWidth + kLeftSide + kMargin;
    return {left, kMargin + kButtonTop, std::max(0, rowWidth - left - kMargin),
            kHeight - 2 * kMargin - kButtonTop};
}

// The width is ignored: the note always takes the third text row.
QRect TFrameSingleInvite::noteRect(int)
{
    return TextRow(2);
}

// White goes down first so a translucent fill blends over white; save and translate make the
// TextRow boxes row-relative, and restore leaves the painter as found for the next row.
void TFrameSingleInvite::paint(QPainter &p, const QRect &rect) const
{
    p.fillRect(rect, Qt::white);
    p.fillRect(rect, m_fill);
    p.fillRect(QRect(rect.left(), rect.top(), kStripeWidth, rect.height()), m_stripe);
    p.save();
    p.translate(rect.topLeft());
    // First row: the bold header sized to its text, then "from" and the id.
    const QRect first = TextRow(0);
    p.setPen(Qt::black);
    p.setFont(LabelFont(true));
    // The header is limited to the row's width; the id then gets what is left after a 4 px gap,
    // never less than 0.
    const int headerWidth =
        std::min(first.width(), QFontMetrics(LabelFont(true)).horizontalAdvance(m_texts.header));
    p.drawText(QRect(first.left(), first.top(), headerWidth, first.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_texts.header);
    const int gap = 4;
    DrawElided(p,
               QRect(first.left() + headerWidth + gap, first.top(),
                     std::max(0, first.width() - headerWidth - gap), first.height()),
               m_texts.idAndName, LabelFont(false));
    // The expiry and note rows use the palette's button text colour instead of black.
    p.setPen(QGuiApplication::palette().color(QPalette::ButtonText));
    DrawElided(p, TextRow(1), m_texts.expire, LabelFont(false));
    DrawElided(p, TextRow(2), _note, LabelFont(false));
    p.restore();
}

} // namespace invitedesk
