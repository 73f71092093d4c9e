/*
 * Builds the tray menu from kTrayMenu and applies the master's caption and visibility updates,
 * matching actions by the tag stored in each action's data.
 */
#include "trayagent/traymenu.h"

#include "trayagent/globalconstants.h"

#include <QAction>
#include <QMenu>

namespace trayagent {

const TrayMenuItem kTrayMenu[5] = {
    {0, 0, "WAKEUPARC"},
    {1, 3, "REQDISERVICE"},
    {2, 2, "REQLOGOUT"},
    {kSeparatorTag, -1, nullptr},
    {3, 1, "REQQUIT"},
};

QMenu *TIF_CreateTrayMenu(QWidget *owner, const std::function<void(const QString &)> &onChosen)
{
    auto *menu = new QMenu(owner);
    for (const TrayMenuItem &item : kTrayMenu) {
        // A negative caption index marks the separator, which is added without a caption.
        QAction *action = item.captionIndex < 0
                              ? menu->addSeparator()
                              : menu->addAction(GC_TrayMenuCaptions[item.captionIndex]);
        action->setData(item.tag);
        // Only the separator starts visible; the other items stay hidden until ApplyTrayMenuUpdate
        // shows them.
        action->setVisible(item.captionIndex < 0);
        if (item.command != nullptr) {
            const QString command = QString::fromLatin1(item.command);
            // The lambda copies onChosen and the command, and menu as context ends the connection
            // when the menu is destroyed.
            QObject::connect(action, &QAction::triggered, menu,
                             [onChosen, command] { onChosen(command); });
        }
    }
    return menu;
}

void ApplyTrayMenuUpdate(QMenu &menu, const QStringList &captions, const QList<int> &statuses)
{
    const QList<QAction *> items = menu.actions();
    // Runs over the shorter of the two lists, so extra entries in either are ignored.
    for (int i = 0; i < captions.size() && i < statuses.size(); ++i) {
        for (QAction *item : items) {
            const int tag = item->data().toInt();
            if (tag == i) {
                item->setText(captions[i]);
                item->setVisible(statuses[i] == 1);
                break;
            }
            // The separator is shown only when the scan reaches it before the matching item, so
            // index 3 (Quit, after the separator) shows it and indexes 0 to 2 do not.
            if (tag == kSeparatorTag)
                item->setVisible(true);
        }
    }
}

} // namespace trayagent
