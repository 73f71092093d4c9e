#include "platform/desktop/clipboard.h"

#include "platform/desktop/selectionreader.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace platform {

namespace {

const QString kUriList = QStringLiteral("text/uri-list");
const QString kPlainText = QStringLiteral("text/plain");

// Reading another program's selection waits for nothing longer than this.
constexpr std::chrono::milliseconds kReadBound{1000};

class SystemClipboard final : public Clipboard
{
public:
    SystemClipboard(QClipboard &clipboard, QObject *parent)
        : Clipboard(parent)
        , m_clipboard(clipboard)
    {
        connect(&m_clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard)
                Q_EMIT changed();
        });
        // The toolkit's own reading of an X selection waits seconds per format for an owner
        // that does not answer, on this thread; ours waits for nothing.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            m_reader = std::make_unique<SelectionReader>(
                kReadBound,
                [this](std::unique_ptr<QMimeData> content) {
                    m_read = std::move(content);
                    Q_EMIT contentRead();
                },
                [this](const QString &reason) {
                    m_read.reset();
                    Q_EMIT readGivenUp(reason);
                });
        }
    }

    void read() override
    {
        if (m_reader)
            m_reader->read();
        else
            Clipboard::read();
    }

protected:
    const QMimeData *content() override
    {
        return m_reader ? m_read.get() : m_clipboard.mimeData(QClipboard::Clipboard);
    }

    // Our own content stays the toolkit's: it answers other programs from the event loop.
    bool setContent(std::unique_ptr<QMimeData> data, QString *) override
    {
        m_clipboard.setMimeData(data.release(), QClipboard::Clipboard);
        return true;
    }

private:
    QClipboard &m_clipboard;
    std::unique_ptr<SelectionReader> m_reader; // on X only
    std::unique_ptr<QMimeData> m_read;         // what the last read gave
};

// The bytes as read, shared with the content; none without an address list.
FileList FileListOf(const QMimeData &data)
{
    return FileList(data.hasFormat(kUriList) ? data.data(kUriList) : QByteArray());
}

} // namespace

bool FileList::forEachFile(const std::function<bool(const LocalFile &)> &each) const
{
    // Addresses as the toolkit reads them from a list: one a line, blanks around it dropped,
    // and the trailing NUL some senders add.
    QByteArrayView rest(m_addresses);
    if (rest.endsWith('\0'))
        rest.chop(1);
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf('\n');
        const QByteArrayView line = rest.first(end < 0 ? rest.size() : end).trimmed();
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        if (line.isEmpty())
            continue;
        const QUrl url = QUrl::fromEncoded(QByteArray::fromRawData(line.data(), line.size()));
        if (!url.isLocalFile())
            continue;
        // The name's bytes, not the address read as UTF-8: a name is bytes in the local file-name
        // encoding.
        const QString encodedPath = url.path(QUrl::FullyEncoded);
        const QByteArray bytes = QByteArray::fromPercentEncoding(encodedPath.toLatin1());
        const QString name = QFile::decodeName(bytes);
        // As a local file's address names it: on another host, "//host/path".
        const QString host = url.host().isEmpty() ? QString() : QStringLiteral("//") + url.host();
        const bool isText = QFile::encodeName(name) == bytes;
        if (!each({host + (isText ? name : encodedPath), isText}))
            return false;
    }
    return true;
}

bool FileList::hasFiles() const
{
    return !forEachFile([](const LocalFile &) { return false; });
}

bool Clipboard::hasFormat(const QString &mimeType)
{
    const QMimeData *data = content();
    return data && data->hasFormat(mimeType);
}

bool Clipboard::hasText()
{
    const QMimeData *data = content();
    // Text of its own: QMimeData also reads an address list as text.
    return data && data->hasFormat(kPlainText);
}

std::optional<QString> Clipboard::text()
{
    const QMimeData *data = content();
    if (!data)
        return std::nullopt;
    return data->text();
}

bool Clipboard::hasFileList()
{
    const QMimeData *data = content();
    return data && FileListOf(*data).hasFiles();
}

std::optional<FileList> Clipboard::fileList()
{
    const QMimeData *data = content();
    if (!data)
        return std::nullopt;
    return FileListOf(*data);
}

bool Clipboard::setRemoteText(const QString &text, QString *error)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    // Its presence is the mark; a byte of data so that every program lists the format.
    data->setData(QString::fromLatin1(kRemoteMarkerMimeType), QByteArrayLiteral("1"));
    return setContent(std::move(data), error);
}

std::unique_ptr<Clipboard> CreateSystemClipboard(QObject *parent)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return nullptr;
    return std::make_unique<SystemClipboard>(*clipboard, parent);
}

} // namespace platform
