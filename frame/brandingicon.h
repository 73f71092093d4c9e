#pragma once
// The caption icon of invitedesk's message dialog: "MAINICON" in place of the designed image
// only when the program is rebranded (GV_Rebranded) and the branding store sets a custom icon
// (GF_IsCustomIconSet, never while no store exists). It keeps the routine's name next to the
// frame's switch-based GF_ConfigureCaptionBarIcon (windowhelpers.h), in the namespace of the
// shared unit it stands for. Main thread; never throws.

class QLabel;

namespace UNA_GlobalFunctions {

void GF_ConfigureCaptionBarIcon(QLabel *image);

} // namespace UNA_GlobalFunctions
