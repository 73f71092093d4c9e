/*
 * Holds one owned QMimeData that copy() replaces, emitting changed() for each replacement; copies
 * made by the test and sets made by the program both go through it. read() answers at once unless
 * readsWait is set, and the text and file-list reads fail on the test's flags before falling back
 * to the base class.
 */
#include "support/fakeclipboard.h"

#include "platform/desktop/selectioncontent.h"

#include <QUrl>

void FakeClipboard::copyText(const QString &text)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    copy(std::move(data));
}

void FakeClipboard::copyFiles(const QStringList &paths, const std::optional<QString> &text)
{
    // As a read of another program's copy on X gives it.
    auto data = std::make_unique<platform::SelectionContent>();
    if (text)
        data->setText(*text);
    QByteArray addresses;
    for (const QString &path : paths)
        addresses += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    data->setAddressList(addresses);
    copy(std::move(data));
}

void FakeClipboard::copy(std::unique_ptr<QMimeData> data)
{
    m_data = std::move(data);
    Q_EMIT changed();
}

void FakeClipboard::read()
{
    ++readsAsked;
    if (!readsWait)
        answerRead();
}

std::optional<QString> FakeClipboard::text()
{
    if (failingTextReads)
        return std::nullopt;
    return Clipboard::text();
}

std::optional<platform::FileList> FakeClipboard::fileList()
{
    if (failingFileListReads > 0) {
        // Counts down, so 2 makes the next two reads fail and the third go through.
        --failingFileListReads;
        return std::nullopt;
    }
    return Clipboard::fileList();
}

const QMimeData *FakeClipboard::content()
{
    return unreadable ? nullptr : m_data.get();
}

bool FakeClipboard::setContent(std::unique_ptr<QMimeData> data, QString *)
{
    ++programSets;
    copy(std::move(data));
    return true;
}
