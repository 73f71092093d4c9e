// The clipboard agents' side of the monitor's agent pipe: received bytes decoded per arrival (a
// character split across arrivals kept for the next), then cut into whole JSON objects, each
// read by the JSON reader.
//  - Any chunking in which no open object was given up gives the same objects, and the same
//    overflow, as the bytes in one arrival.
//  - Every object starts with "{", and none is longer than the cap.
//  - Whatever came before, a whole message in an arrival of its own comes out as itself.
//  - The objects framed again, one a line, come out as themselves.
//  - The reader takes any object the framer hands on.
// Input: the bytes, then (read from the end) the cap (2 bytes), the largest chunk (1 byte) and
// the seed of the chunk sizes (4 bytes).
#include "fuzzcheck.h"
#include "fuzzinput.h"
#include "platform/ipc/jsonobjectframer.h"
#include "platform/ipc/lineframer.h"
#include "platform/system/json.h"
#include "platform/system/utf8.h"

#include <cstddef>
#include <cstdint>
#include <random>

namespace {

// The texts of what arrived, as the monitor reads them: the pieces the framer hands on, each
// decoded on its own.
QStringList Decode(platform::LineFramer &decoder, const QByteArray &bytes)
{
    decoder.append(bytes);
    QStringList texts;
    QByteArray piece;
    while (decoder.next(piece))
        texts << platform::decodeUtf8(piece);
    return texts;
}

struct Framed
{
    QStringList objects;
    bool overflow = false;
    bool dropped = false; // an open object was given up
};

const QString kProbe = QStringLiteral(R"({"command":"INFOCLPRD"})");

// The chunks' sizes: 1 to maxChunk bytes each, from a generator the input seeds.
Framed FrameInChunks(const QByteArray &bytes, qsizetype cap, std::uint32_t seed,
                     std::size_t maxChunk)
{
    std::minstd_rand random(seed);
    std::uniform_int_distribution<std::size_t> sizes(1, maxChunk);
    platform::LineFramer decoder(false);
    platform::JsonObjectFramer framer(cap);
    Framed framed;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype size = std::min<qsizetype>(qsizetype(sizes(random)), bytes.size() - at);
        for (const QString &text : Decode(decoder, bytes.mid(at, size))) {
            const auto result = framer.feed(text);
            framed.objects += result.objects;
            framed.overflow = result.overflow;
            framed.dropped = framed.dropped || !result.dropped.isEmpty();
        }
        at += size;
    }
    if (!framed.overflow && kProbe.size() <= cap) {
        const auto probe = framer.feed(kProbe);
        FUZZ_CHECK(probe.objects == QStringList{kProbe} && probe.garbage.isEmpty() &&
                       !probe.overflow,
                   QStringLiteral("the probe after them: ") + FuzzShow(probe.objects));
    }
    return framed;
}

Framed FrameWhole(const QString &text, qsizetype cap)
{
    platform::JsonObjectFramer framer(cap);
    const auto result = framer.feed(text);
    return {result.objects, result.overflow};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const auto seed = input.ConsumeIntegral<std::uint32_t>();
    const auto maxChunk = input.ConsumeIntegralInRange<std::size_t>(1, 256);
    const auto cap = input.ConsumeIntegralInRange<qsizetype>(2, 4096);
    const QByteArray bytes = FuzzRest(input);

    // Decoded as one arrival: a tail that may still be the start of a character waits in both.
    platform::LineFramer decoder(false);
    const Framed whole = FrameWhole(Decode(decoder, bytes).join(QString()), cap);
    const Framed chunked = FrameInChunks(bytes, cap, seed, maxChunk);
    if (!chunked.dropped) {
        FUZZ_CHECK(chunked.objects == whole.objects, FuzzShow(chunked.objects) +
                                                         QStringLiteral("\nin one piece: ") +
                                                         FuzzShow(whole.objects));
        FUZZ_CHECK(chunked.overflow == whole.overflow,
                   QStringLiteral("%1 against %2").arg(chunked.overflow).arg(whole.overflow));
    }

    for (const QString &object : whole.objects + chunked.objects) {
        FUZZ_CHECK(object.startsWith(u'{') && object.size() <= cap, FuzzShow(object));
        platform::JsonReader reader;
        if (reader.parse(object))
            (void)reader.value(QStringLiteral("$.command"));
    }
    if (!whole.objects.isEmpty()) {
        const Framed again = FrameWhole(whole.objects.join(QStringLiteral("\r\n")), cap);
        FUZZ_CHECK(again.objects == whole.objects && !again.overflow,
                   FuzzShow(again.objects) + QStringLiteral("\nfirst: ") + FuzzShow(whole.objects));
    }
    return 0;
}
