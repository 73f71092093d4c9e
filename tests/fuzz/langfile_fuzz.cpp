// Language files and the placeholders of their messages: any bytes loaded as the language file,
// then a message translated with parameters.
//  - Every entry of the file is found (the first of a section and key counts), a backquote shown
//    as an apostrophe.
//  - Without parameters, or when the translation holds no "@", a message comes out as
//    LF_TradStr gives it.
//  - Each "@" takes in at most one parameter: inserted text is never searched again.
// Input: a message and the parameters (each a FuzzText), the file's bytes, and (read from the
// end) which message of the file to take instead (1 byte; none when beyond them) and the number
// of parameters (1 byte).
#include "foundation/ini.h"
#include "foundation/initext.h"
#include "foundation/langtable.h"
#include "fuzzcheck.h"
#include "fuzzinput.h"

#include <QFile>
#include <QSet>

#include <cstddef>
#include <cstdint>

namespace {

QString apostrophes(QString text)
{
    return text.replace(u'`', u'\'');
}

// Checks every entry; gives the messages of the file.
QStringList checkEntries(const QByteArray &bytes)
{
    QStringList messages;
    QSet<QPair<QString, QString>> seen;
    TIniText::fromBytes(bytes).forEachValue(
        [&](const QString &section, const QString &key, const QString &value) {
            if (section.compare(QLatin1String("MESSAGES_STRINGS"), Qt::CaseInsensitive) == 0)
                messages += IniDecodeValue(key);
            const QPair<QString, QString> name(section.toCaseFolded(), key.toCaseFolded());
            if (seen.contains(name))
                return;
            seen.insert(name);
            const QString read = LF_ReadLangString(section, key, QStringLiteral("\x01"));
            FUZZ_CHECK(read == apostrophes(value),
                       QStringLiteral("[%1] %2: %3 for %4")
                           .arg(FuzzShow(section), FuzzShow(key), FuzzShow(read), FuzzShow(value)));
        });
    return messages;
}

void checkMessage(const QString &message, const QStringList &params)
{
    const QString plain = LF_TradStr(message);
    FUZZ_CHECK(LF_TradStrParams(message, {}) == plain, FuzzShow(message));
    const QString result = LF_TradStrParams(message, params);
    if (!plain.contains(u'@'))
        FUZZ_CHECK(result == plain, FuzzShow(result) + QStringLiteral(" for ") + FuzzShow(plain));
    qsizetype longest = 0;
    for (const QString &p : params)
        longest = std::max(longest, p.size());
    FUZZ_CHECK(result.size() <= plain.size() + plain.count(u'@') * longest,
               FuzzShow(result) + QStringLiteral(" from ") + FuzzShow(plain) +
                   QStringLiteral(" with ") + FuzzShow(params));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // A message of the file, or one of the input's own.
    const std::size_t pick = input.ConsumeIntegral<std::uint8_t>();
    const QString ownMessage = FuzzText(input, 64);
    QStringList params;
    for (int count = input.ConsumeIntegralInRange(0, 12); count > 0; --count)
        params += FuzzText(input, 16);
    const QByteArray bytes = FuzzRest(input);

    QFile file(FuzzFolder() + QStringLiteral("LangFuzz"));
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                   file.write(bytes) == bytes.size(),
               file.fileName());
    file.close();
    GF_LoadLanguageIniFromFile(QStringLiteral("Fuzz"), FuzzFolder());

    const QStringList messages = checkEntries(bytes);
    checkMessage(pick < std::size_t(messages.size()) ? messages.at(qsizetype(pick)) : ownMessage,
                 params);
    return 0;
}
