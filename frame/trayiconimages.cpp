/*
 * Puts the 16-pixel main icon in images 0, 1, 2 and 4 of a tray list, but only when rebranded.
 */
#include "frame/trayiconimages.h"

#include "foundation/globalvars.h"
#include "frame/windowhelpers.h"

#include <stdexcept>

void GF_SetTrayIconImages(QList<QIcon> &imageList)
{
    if (!GV_Rebranded)
        return;
    const QPixmap icon = GF_LoadMainIcon(16);
    if (icon.isNull())
        throw std::runtime_error("the icon resource MAINICON cannot be loaded");
    // An index past the list's end is skipped, so a shorter list is branded only where it has
    // images.
    for (const int index : {0, 1, 2, 4}) {
        if (index < imageList.size())
            imageList[index] = QIcon(icon);
    }
}
