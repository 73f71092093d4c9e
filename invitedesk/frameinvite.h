#pragma once
// One row of the invitation list: a coloured stripe at its left edge, a bold "Connection
// invitation" with "from" and the sender's id, the expiry line, the sender's note, and a connect
// button at its right end (held by the slot that shows the row, inviterowslot.h). A plain object
// owned by the list (invitebox.h); it keeps what it shows and paints it, and asks for a repaint
// only when that has changed. Every text is shown as plain text. Main thread.

#include "frame/rowlist.h"

#include <QColor>
#include <QRect>
#include <QString>

namespace invitedesk {

class IMainForm;

class TFrameSingleInvite : public frame::TListRow
{
public:
    static constexpr int kWidth = 498;
    static constexpr int kHeight = 90;
    static constexpr int kStripeWidth = 8;

    // pf is the window, which outlives its rows.
    TFrameSingleInvite(IMainForm *pf, const QString &id, const QString &code, const QString &note,
                       const QString &remoteIdFrom, const QString &arrivalDate,
                       const QString &timeLeftStr);

    const QString &id() const { return _id; }
    const QString &code() const { return _code; }
    const QString &note() const { return _note; }
    const QString &remoteIdFrom() const { return _remoteIdFrom; }
    const QString &arrivalDate() const { return _arrivalDate; }
    const QString &timeLeftStr() const { return _timeLeftStr; }

    // A label only: it need not be unique.
    const QString &objectName() const { return m_name; }
    void setObjectName(const QString &name) { m_name = name; }

    // The expiry in the local date format, made when the row is.
    const QString &expiryText() const { return m_expiryText; }
    void setExpiryText(const QString &text) { m_expiryText = text; }

    // The window's texts, rewritten on every refresh.
    struct TTexts
    {
        QString header;      // "Connection invitation"
        QString idAndName;   // "from" and the grouped id, an isolated run
        QString expire;      // the expiry line
        QString connectHint; // the connect button's hint
        bool operator==(const TTexts &) const = default;
    };
    const TTexts &texts() const { return m_texts; }
    void setTexts(const TTexts &texts);

    QColor stripeColour() const { return m_stripe; }
    void setStripeColour(const QColor &colour);
    QColor fillColour() const { return m_fill; }
    void setFillColour(const QColor &colour);

    // The connect button and the popup's Connect: the window sends the request.
    void ConnectClick();
    // The popup's Delete: the window asks the master, and the invitation is marked, so the next
    // refresh removes the row (whether or not the master could be told).
    void DeleteClick() { Delete(_fmain, _id); }
    // The same for an invitation whose row may have gone meanwhile.
    static void Delete(IMainForm *window, const QString &id);
    IMainForm *window() const { return _fmain; }

    // Where the parts sit in a row of that width.
    static QRect buttonRect(int rowWidth);
    static QRect noteRect(int rowWidth);

    void paint(QPainter &painter, const QRect &rect) const override;

private:
    IMainForm *_fmain; // not owned
    QString _id;
    QString _code;
    QString _note;
    QString _remoteIdFrom;
    QString _arrivalDate;
    QString _timeLeftStr;
    QString m_name;
    QString m_expiryText;
    TTexts m_texts;
    QColor m_stripe;
    QColor m_fill;
};

// The stripe by the hours left when the row is made: green from 2 hours, light green for 0 or
// 1, grey once expired.
QColor StripeColour(int hoursLeft);
// The fill of a new row after rowsBefore rows: white, then the button-shadow tint, and so on.
QColor RowFill(int rowsBefore);

} // namespace invitedesk
