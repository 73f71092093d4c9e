// The receiving side of the master pipe: the bytes through the line framer in chunks that the
// input chooses, then each line through the master link into the transfer monitor's command
// table.
//  - Any chunking gives the same lines as the bytes in one piece, one line per LF, none holding
//    an LF, and leaves the same bytes buffered.
//  - Without line splitting the texts of the chunks join to the text of the bytes in one piece.
//  - The link and the commands take any line.
// Input: the bytes, then (read from the end) the largest chunk (1 byte) and the seed of the
// chunk sizes (4 bytes).
#include "foundation/globalvars.h"
#include "frame/framevars.h"
#include "frame/masterlink.h"
#include "fuzzcheck.h"
#include "fuzzinput.h"
#include "platform/ipc/lineframer.h"
#include "transfermon/commands.h"
#include "transfermon/transferqueue.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>

namespace {

// The window as the commands see it.
class Window : public transfermon::ICommandHost
{
public:
    void BringAppToFront() override { visible = true; }
    void HideApp() override { visible = false; }
    bool IsAppVisible() const override { return visible; }
    void ControlDisconnect(const QString &) override {}

    bool visible = false;
};

// The monitor's receiving side, built once: a link that is never connected, so that nothing is
// sent, and the command table behind it.
struct Receiver
{
    Receiver()
    {
        QObject::connect(&link, &frame::MasterLink::commandReceived,
                         [this](const QString &command, const platform::JsonReader &message) {
                             commands.Dispatch(command, message);
                         });
    }

    // What the commands changed goes back to the start.
    void reset()
    {
        queue.clear();
        window.visible = false;
        AppClosing = false;
        LanguageChanged = false;
        GV_DebugMode = false;
        GV_UILanguage.clear();
    }

    frame::MasterLink link{frame::MasterLinkConfig::transfermon()};
    Window window;
    std::mutex queueLock;
    transfermon::TFileQueue queue{queueLock};
    transfermon::TMasterCommands commands{window, queue};
};

Receiver *receiver = nullptr;

// The chunks' sizes: 1 to maxChunk bytes each, from a generator the input seeds.
class Chunking
{
public:
    Chunking(std::uint32_t seed, std::size_t maxChunk)
        : m_random(seed)
        , m_sizes(1, maxChunk)
    {}

    template <typename Feed> void feed(const QByteArray &bytes, Feed each)
    {
        for (qsizetype at = 0; at < bytes.size();) {
            const qsizetype size =
                std::min<qsizetype>(qsizetype(m_sizes(m_random)), bytes.size() - at);
            each(bytes.mid(at, size));
            at += size;
        }
    }

private:
    std::minstd_rand m_random;
    std::uniform_int_distribution<std::size_t> m_sizes;
};

// Appends the bytes and takes every piece now complete.
QList<QByteArray> feed(platform::LineFramer &framer, const QByteArray &bytes)
{
    framer.append(bytes);
    QList<QByteArray> pieces;
    QByteArray piece;
    while (framer.next(piece))
        pieces << piece;
    return pieces;
}

// Each piece read as text on its own, joined. A U+FEFF at a piece's start is text like any other
// (the reader joins the bytes of pieces, so a piece's start is no start of the stream).
QString joinedText(const QList<QByteArray> &pieces)
{
    QString text;
    for (const QByteArray &piece : pieces)
        text += QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom |
                                                         QStringDecoder::Flag::Stateless)
                    .decode(piece);
    return text;
}

void checkLines(const QByteArray &bytes, Chunking chunking)
{
    platform::LineFramer whole(true);
    const QList<QByteArray> expected = feed(whole, bytes);
    FUZZ_CHECK(expected.size() == bytes.count('\n'), QString::number(expected.size()));
    for (const QByteArray &line : expected)
        FUZZ_CHECK(!line.contains('\n'), FuzzShow(QString::fromUtf8(line)));

    platform::LineFramer framer(true);
    QList<QByteArray> lines;
    chunking.feed(bytes, [&](const QByteArray &chunk) { lines += feed(framer, chunk); });
    FUZZ_CHECK(lines == expected, FuzzShow(joinedText(lines)) + QStringLiteral("\nin one piece: ") +
                                      FuzzShow(joinedText(expected)));
    FUZZ_CHECK(framer.buffered() == whole.buffered(),
               QStringLiteral("%1 against %2").arg(framer.buffered()).arg(whole.buffered()));

    for (const QByteArray &line : lines)
        receiver->link.dataIn(line, true);
}

void checkTexts(const QByteArray &bytes, Chunking chunking)
{
    platform::LineFramer whole(false);
    const QString expected = joinedText(feed(whole, bytes));
    platform::LineFramer framer(false);
    QString joined;
    chunking.feed(bytes,
                  [&](const QByteArray &chunk) { joined += joinedText(feed(framer, chunk)); });
    FUZZ_CHECK(joined == expected,
               FuzzShow(joined) + QStringLiteral("\nin one piece: ") + FuzzShow(expected));
    FUZZ_CHECK(framer.buffered() == whole.buffered(),
               QStringLiteral("%1 against %2").arg(framer.buffered()).arg(whole.buffered()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    static Receiver built;
    receiver = &built;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const auto seed = input.ConsumeIntegral<std::uint32_t>();
    const auto maxChunk = input.ConsumeIntegralInRange<std::size_t>(1, 256);
    const QByteArray bytes = FuzzRest(input);

    checkLines(bytes, Chunking(seed, maxChunk));
    checkTexts(bytes, Chunking(seed, maxChunk));
    receiver->reset();
    return 0;
}
