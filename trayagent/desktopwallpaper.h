#pragma once
// Hiding and restoring the desktop wallpaper for a remote session. Hiding switches the picture
// off and keeps what it replaced, so that restoring (also by a later run) brings it back; a
// wallpaper this agent has hidden is not hidden again. What is kept lasts until a restore has
// applied it; hiding a wallpaper that is already off keeps nothing, so the restore after it
// leaves the desktop as it is. When the current wallpaper cannot be read, hiding changes
// nothing: the user's setting is never lost. Errors are logged; nothing throws. Main thread.

#include <QString>

namespace trayagent {

// The display mode that was replaced, or "" when nothing was hidden.
QString GF_Hide_Wallpaper();
void GF_Show_Wallpaper();

} // namespace trayagent
