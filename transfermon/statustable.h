#pragma once
// The transfer list's tables: how a status word from the master becomes a row's status code,
// status text and taskbar progress; how a status code looks on the row's bar; which role the
// row's button takes; and the colours of rows and bars. Pure data, any thread.

#include <QColor>
#include <QString>

namespace transfermon {

// What a report does to the taskbar button's progress.
enum class TTaskbarAction
{
    Unchanged,  // leave state and value as they are
    Normal,     // normal state, value = the transfer's progress
    NoProgress, // no progress shown, value 0
};

struct TStatusRow
{
    const char16_t *status; // word sent by the master
    const char16_t *code;   // row status code "0".."5"
    const char *text;       // English status text, translated when shown
    TTaskbarAction taskbar;
};

// The row of a status word, or nullptr for a word outside the table (compared exactly).
const TStatusRow *FindStatusRow(const QString &status);

enum class TBarColour
{
    Green,
    Red
};

// How a status code other than "0" shows on the row: the bar's value, colour and visibility.
struct TBarLook
{
    const char16_t *code;
    int value;
    TBarColour colour;
    bool visible;
};

// The look of codes "1" to "5"; nullptr for "0" (the bar follows the progress) and for codes
// outside the table (the bar stays as it is).
const TBarLook *FindBarLook(const QString &code);

// Codes "0" (running) and "4" (waiting) leave a transfer open; every other code ends it.
bool IsCompleteCode(const QString &code);

enum class TButtonRole
{
    Hidden,
    ShowInExplorer,
    StopTransfer
};

// The role of a row's button: open the folder of a finished file that exists, stop a running
// drag-and-drop transfer, else nothing.
TButtonRole ButtonRoleFor(bool transferComplete, bool fileExists, bool dragDropFile);

QColor BarColour(TBarColour colour);
QColor BarDesignColour();
QColor BarTrackColour();

// The background of a new row from the number of rows the list holds before it.
QColor RowColour(int rowsBefore);

} // namespace transfermon
