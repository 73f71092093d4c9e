#include "platform/desktop/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace platform {

namespace {

const QString kUriList = QStringLiteral("text/uri-list");
const QString kPlainText = QStringLiteral("text/plain");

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
    }

protected:
    const QMimeData *content() override { return m_clipboard.mimeData(QClipboard::Clipboard); }

    bool setContent(std::unique_ptr<QMimeData> data, QString *) override
    {
        m_clipboard.setMimeData(data.release(), QClipboard::Clipboard);
        return true;
    }

private:
    QClipboard &m_clipboard;
};

} // namespace

QStringList LocalFilesOf(const QMimeData &data)
{
    QStringList files;
    if (!data.hasFormat(kUriList))
        return files;
    for (const QUrl &url : data.urls()) {
        if (url.isLocalFile())
            files += url.toLocalFile();
    }
    return files;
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
    return data && !LocalFilesOf(*data).isEmpty();
}

std::optional<QStringList> Clipboard::fileList()
{
    const QMimeData *data = content();
    if (!data)
        return std::nullopt;
    return LocalFilesOf(*data);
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
