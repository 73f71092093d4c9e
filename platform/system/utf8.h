#pragma once
// UTF-8 bytes from the wire or a file into text, exactly: unlike QString::fromUtf8, a U+FEFF at
// the start is kept as a character (it is data here, never a byte-order mark). Invalid sequences
// become U+FFFD. Any thread; no state.

#include <QByteArrayView>
#include <QString>

namespace platform {

QString decodeUtf8(QByteArrayView bytes);

} // namespace platform
