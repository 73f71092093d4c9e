/*
 * Looks up the encoded name in the store's "REBR" section, undoes the value's escapes and decrypts
 * it with the branding pass phrase. The icon test splits that result on "|".
 */
#include "foundation/branding.h"

#include "foundation/decryption.h"
#include "foundation/ini.h"
#include "foundation/passphrases.h"

const TIniText *GV_BrandingIni = nullptr;

QString GF_ReadBrandingValue(const QString &name)
{
    const TIniText *store = GV_BrandingIni;
    if (store == nullptr)
        return {};
    const std::optional<QString> stored =
        store->value(QStringLiteral("REBR"), IniEncodeValue(name));
    if (!stored || stored->isEmpty())
        return {};
    const std::optional<QString> phrase = GF_ReadPassPhrase(QLatin1String(kBrandingPassPhraseKey));
    if (!phrase)
        return {};
    return DecryptStringSafe(IniDecodeValue(*stored), *phrase);
}

bool GF_IsCustomIconSet()
{
    // A value "x|1" gives two fields with a custom icon; "x" or "x|0" gives none.
    const QStringList fields = GF_ReadBrandingValue(QStringLiteral("ic")).split(u'|');
    return fields.size() >= 2 && fields.at(1) == QLatin1String("1");
}
