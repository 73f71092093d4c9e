// Ini value escapes: decoding an encoded value gives it back, unless the value itself holds one
// of the escapes typed literally (those are decoded too, by design); an encoded value holds no
// character that would break the ini syntax.
#include "foundation/ini.h"
#include "fuzzcheck.h"
#include "fuzzinput.h"

#include <cstddef>
#include <cstdint>

namespace {

bool holdsAnEscape(const QString &text)
{
    for (const char *escape : {"&#91;", "&#93;", "&#61;", "&#34;"}) {
        if (text.contains(QLatin1String(escape)))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString value = FuzzText(data, size);
    const QString encoded = IniEncodeValue(value);
    const QString decoded = IniDecodeValue(encoded);

    FUZZ_CHECK(!encoded.contains(u'[') && !encoded.contains(u']') && !encoded.contains(u'='),
               FuzzShow(value) + QStringLiteral(" -> ") + FuzzShow(encoded));
    FUZZ_CHECK(encoded.isEmpty() || encoded.front() != u'"' || encoded.back() != u'"',
               FuzzShow(value) + QStringLiteral(" -> ") + FuzzShow(encoded));
    FUZZ_CHECK(holdsAnEscape(value) || decoded == value,
               FuzzShow(value) + QStringLiteral(" -> ") + FuzzShow(encoded) +
                   QStringLiteral(" -> ") + FuzzShow(decoded));
    return 0;
}
