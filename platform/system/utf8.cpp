#include "platform/system/utf8.h"

namespace platform {

namespace {

constexpr QByteArrayView kBom("\xEF\xBB\xBF");

} // namespace

QString decodeUtf8(QByteArrayView bytes)
{
    // QString::fromUtf8 drops a leading U+FEFF; a stateless decoder that keeps it costs several
    // times more to set up, so only text that starts with one takes the slow way.
    if (bytes.size() < kBom.size() || bytes[0] != kBom[0] || !bytes.startsWith(kBom))
        return QString::fromUtf8(bytes);
    qsizetype boms = 0;
    while (bytes.sliced(boms * kBom.size()).startsWith(kBom))
        ++boms;
    return QString(boms, QChar(0xFEFF)) + QString::fromUtf8(bytes.sliced(boms * kBom.size()));
}

} // namespace platform
