/*
 * Checks that GF_ConfigureCaptionBarIcon replaces a label's 32×32 design pixmap with a 20×20 icon
 * only when the program is rebranded and the branding store holds an ic value under REBR that asks
 * for the custom icon. The GV_CustomIcon switch does not decide it: the first case replaces the
 * pixmap with the switch off, and the second keeps the design with it on.
 */
#include "foundation/branding.h"
#include "foundation/globalvars.h"
#include "foundation/ini.h"
#include "frame/brandingicon.h"
#include "support/scopedenv.h"
#include "tools/invitecodes/passphrasefile.h"

#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

#include "foundation/decryption_vectors.inc"

TEST(BrandingCaptionIcon, OnlyARebrandedProgramWithACustomIconInTheStoreShowsMainIcon)
{
    QTemporaryDir dir;
    // Points PROGRAMDATA, with a trailing slash, at the temporary folder, which then receives the
    // pass phrase file holding the branding phrase.
    ScopedEnv programData("PROGRAMDATA", dir.path().toUtf8() + '/');
    ASSERT_TRUE(invitecodes::WritePassPhraseFile(
        dir.path(), {{QStringLiteral("branding"), QString::fromUtf8(kBrandingPhrase)}}));

    const struct
    {
        const char *what;
        bool rebranded;
        bool customIconSwitch;
        const char *ic; // null: no store
        bool replaced;
    } cases[] = {
        {"rebranded, store says 0|1", true, false, kBrandingVectors[0].value, true},
        {"rebranded, store says 1|0", true, true, kBrandingVectors[2].value, false},
        {"not rebranded, store says 0|1", false, true, kBrandingVectors[0].value, false},
        {"both switches, no store", true, true, nullptr, false},
    };
    for (const auto &c : cases) {
        GV_Rebranded = c.rebranded;
        GV_CustomIcon = c.customIconSwitch;
        TIniText store;
        if (c.ic != nullptr) {
            store.setValue(QStringLiteral("REBR"), QStringLiteral("ic"), QString::fromUtf8(c.ic));
            GV_BrandingIni = &store;
        }
        QLabel image;
        QPixmap designed(32, 32);
        designed.fill(Qt::red);
        image.setPixmap(designed);

        UNA_GlobalFunctions::GF_ConfigureCaptionBarIcon(&image);

        EXPECT_EQ(image.pixmap().size(), c.replaced ? QSize(20, 20) : QSize(32, 32)) << c.what;
        // The store lives only for this iteration, so the global is cleared before the store goes.
        GV_BrandingIni = nullptr;
    }
    GV_Rebranded = false;
    GV_CustomIcon = false;
}

} // namespace
