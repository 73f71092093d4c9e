#pragma once
// The branding of a tray image list: with the rebranded switch (GV_Rebranded) images 0, 1, 2
// and 4 show the program's own icon "MAINICON" at 16 x 16 pixels; image 3 keeps its design.
// Main thread. Throws std::runtime_error when the icon cannot be loaded, leaving the list as
// it was.

#include <QIcon>
#include <QList>

void GF_SetTrayIconImages(QList<QIcon> &imageList);
