#pragma once
// The tray agent's built-in texts: the default captions of the tray menu and the start-up
// greeting in sixteen languages (indexed by GF_GetOSLanguageIndex).

#include <QString>

#include <array>

namespace trayagent {

extern const std::array<QString, 4> GC_TrayMenuCaptions;
extern const std::array<QString, 16> GC_StartingMessages;

} // namespace trayagent
