#include "frame/brandingicon.h"

#include "foundation/branding.h"
#include "foundation/globalvars.h"
#include "frame/windowhelpers.h"

namespace UNA_GlobalFunctions {

void GF_ConfigureCaptionBarIcon(QLabel *image)
{
    // The branding store is asked only for a rebranded program.
    if (GV_Rebranded && GF_IsCustomIconSet())
        frame::ShowMainIconInCaption(image);
}

} // namespace UNA_GlobalFunctions
