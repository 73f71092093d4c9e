#pragma once
// Branding values: encrypted texts in section "REBR" of a branding store (ini text), read by
// name and decrypted with the branding pass phrase (passphrases.h); and the custom-icon test
// built on them. No program opens a branding store: GV_BrandingIni stays null, so every value
// reads as empty and no custom icon is set. Tests point GV_BrandingIni at a store of their own
// (set it before the readers run and clear it after). Any thread; nothing is logged here but
// the pass phrase file's own error line.

#include "foundation/initext.h"

#include <QString>

// The branding store; not owned, null in every program.
extern const TIniText *GV_BrandingIni;

// The value of name (key IniEncodeValue(name) in section "REBR"), its escapes undone and
// decrypted with the branding pass phrase; "" without a store (the pass phrase file is not
// read then), without the key or the pass phrase, or when the value does not decrypt.
QString GF_ReadBrandingValue(const QString &name);

// True when the branding value "ic" has a second "|"-separated field equal to "1".
bool GF_IsCustomIconSet();
