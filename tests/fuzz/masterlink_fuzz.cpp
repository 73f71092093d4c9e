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

void checkLines(const QByteArray &bytes, Chunking chunking)
{
    platform::LineFramer whole(true);
    const QStringList expected = whole.feed(bytes);
    FUZZ_CHECK(expected.size() == bytes.count('\n'), FuzzShow(expected));
    for (const QString &line : expected)
        FUZZ_CHECK(!line.contains(u'\n'), FuzzShow(line));

    platform::LineFramer framer(true);
    QStringList lines;
    chunking.feed(bytes, [&](const QByteArray &chunk) { lines += framer.feed(chunk); });
    FUZZ_CHECK(lines == expected,
               FuzzShow(lines) + QStringLiteral("\nin one piece: ") + FuzzShow(expected));
    FUZZ_CHECK(framer.buffered() == whole.buffered(),
               QStringLiteral("%1 against %2").arg(framer.buffered()).arg(whole.buffered()));

    for (const QString &line : lines)
        receiver->link.dataIn(line, true);
}

void checkTexts(const QByteArray &bytes, Chunking chunking)
{
    platform::LineFramer whole(false);
    const QString expected = whole.feed(bytes).join(QString());
    platform::LineFramer framer(false);
    QString joined;
    chunking.feed(bytes,
                  [&](const QByteArray &chunk) { joined += framer.feed(chunk).join(QString()); });
    FUZZ_CHECK(joined == expected,
               FuzzShow(joined) + QStringLiteral("\nin one piece: ") + FuzzShow(expected));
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
