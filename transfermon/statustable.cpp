/*
 * Keeps the status and bar tables as constexpr arrays and finds entries by a linear, exact,
 * case-sensitive comparison. The lookups return pointers into those static arrays, so a result
 * stays valid for the whole run and must not be freed. The colour helpers build the bar colours
 * with one shared alpha and shade rows from the track grey.
 */
#include "transfermon/statustable.h"

#include <array>

namespace transfermon {

namespace {

// TRANSFERING and VERIFING both map to code "0", so both follow the transfer's progress on the bar
// and set the taskbar to Normal. WAITING leaves the taskbar as it is.
constexpr std::array<TStatusRow, 7> kStatusRows{{
    {u"TRANSFERING", u"0", "Transfering file", TTaskbarAction::Normal},
    {u"VERIFING", u"0", "Vefirifing file", TTaskbarAction::Normal},
    {u"FILEINUSE", u"1", "Error: file in use", TTaskbarAction::NoProgress},
    {u"FILEERROR", u"2", "Error", TTaskbarAction::NoProgress},
    {u"CANCELLED", u"3", "Cancelled", TTaskbarAction::NoProgress},
    {u"WAITING", u"4", "Waiting", TTaskbarAction::Unchanged},
    {u"COMPLETED", u"5", "Completed", TTaskbarAction::NoProgress},
}};

// No entry for "0": FindBarLook returns nullptr there, so a running bar follows progress. The
// error codes fill the bar red at 100, and "5" hides the bar.
constexpr std::array<TBarLook, 5> kBarLooks{{
    {u"1", 100, TBarColour::Red, true},
    {u"2", 100, TBarColour::Red, true},
    {u"3", 100, TBarColour::Red, true},
    {u"4", 0, TBarColour::Green, true},
    {u"5", 0, TBarColour::Green, false},
}};

constexpr int kBarAlpha = 150;

} // namespace

const TStatusRow *FindStatusRow(const QString &status)
{
    for (const TStatusRow &row : kStatusRows) {
        if (status == QStringView(row.status)) {
            return &row;
        }
    }
    return nullptr;
}

const TBarLook *FindBarLook(const QString &code)
{
    for (const TBarLook &look : kBarLooks) {
        if (code == QStringView(look.code)) {
            return &look;
        }
    }
    return nullptr;
}

// Only "0" and "4" count as open. Any other string, including an empty one or a code missing from
// both tables, counts as complete; for example, "3" ends the transfer.
bool IsCompleteCode(const QString &code)
{
    return code != QStringView(u"0") && code != QStringView(u"4");
}

TButtonRole ButtonRoleFor(bool transferComplete, bool fileExists, bool dragDropFile)
{
    if (transferComplete) {
        return fileExists ? TButtonRole::ShowInExplorer : TButtonRole::Hidden;
    }
    return dragDropFile ? TButtonRole::StopTransfer : TButtonRole::Hidden;
}

QColor BarColour(TBarColour colour)
{
    return colour == TBarColour::Red ? QColor(255, 15, 15, kBarAlpha)
                                     : QColor(0, 210, 53, kBarAlpha);
}

QColor BarDesignColour()
{
    return QColor(30, 96, 251, kBarAlpha);
}

// The desktop's button-shadow grey.
QColor BarTrackColour()
{
    return QColor(160, 160, 160);
}

// Alternates the shade by count. With 3 rows before, 3 % 2 == 1 gives the grey at alpha 25; with 0
// or 2 rows before, the row is opaque white.
QColor RowColour(int rowsBefore)
{
    if (rowsBefore % 2 == 1) {
        QColor shade = BarTrackColour();
        shade.setAlpha(25);
        return shade;
    }
    return QColor(255, 255, 255, 255);
}

} // namespace transfermon
