#pragma once
// Hiding and restoring the desktop wallpaper for a remote session. Hiding switches the picture
// off and keeps what it replaced, so that restoring (also by a later run) brings it back; a
// wallpaper this agent has hidden is not hidden again. When the current wallpaper cannot be
// read, hiding changes nothing: the user's setting is never lost. Errors are logged; nothing
// throws. Main thread.

#include <QString>

namespace trayagent {

// The display mode that was replaced, or "" when nothing was hidden.
QString GF_Hide_Wallpaper();
void GF_Show_Wallpaper();

} // namespace trayagent
