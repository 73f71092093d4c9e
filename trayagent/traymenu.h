#pragma once
// The tray menu: five items in a fixed order, each with the tag the master addresses it by
// (Open 0, Disable unattended access 1, Logout 2, the separator 99, Quit 3), all but the
// separator hidden until the master sets them; and the master's update of captions and
// visibility, where entry k of its lists goes to the item with tag k. Main thread.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;
class QWidget;

namespace trayagent {

inline constexpr int kSeparatorTag = 99;

struct TrayMenuItem
{
    int tag;
    int captionIndex; // into GC_TrayMenuCaptions; -1 for the separator
    const char *command;
};

// The menu in its order, with the command each choice sends to the master.
extern const TrayMenuItem kTrayMenu[5];

// The menu, owned by owner; a choice calls onChosen with the item's command.
QMenu *TIF_CreateTrayMenu(QWidget *owner, const std::function<void(const QString &)> &onChosen);

// Captions and visibility: for each index i, the first item whose tag is i gets captions[i]
// and is shown exactly when statuses[i] is 1; a separator passed on the way is shown. Items of
// indexes not sent keep their state. Both lists have the same length.
void ApplyTrayMenuUpdate(QMenu &menu, const QStringList &captions, const QList<int> &statuses);

} // namespace trayagent
