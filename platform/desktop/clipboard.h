#pragma once
// The desktop's clipboard (the CLIPBOARD selection, not the primary selection): what it holds,
// a signal for each change, and text put on it for the remote side with a marker of our own, so
// that the change it causes can be told apart from the user's.
//
// A change is only signalled; its content is read when asked for (read()), and the readings
// answer from what that read gave until the next one. The system clipboard on X reads the
// content from its owner, another program, without waiting for it: the answer comes later
// through the event loop, within about a second, or the read is given up (readGivenUp) and the
// readings answer nothing; a read asked for while one runs replaces it. Elsewhere the content is
// the toolkit's own and is read at once. A content that cannot be read reads as nothing. A file
// list is a "text/uri-list" with at least one local file:// address; an address list without
// one (a browser's links) is no file list, and its other addresses are not files. A file list is
// handed on as the clipboard holds it and read as it is walked (FileList).
//
// The system clipboard sees changes made by any program while the program's windows are hidden.
// Tests derive from Clipboard with a content of their own. Main thread only.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;

namespace platform {

// The format that marks text the program put on the clipboard for the remote side.
inline constexpr char kRemoteMarkerMimeType[] = "application/x-corvaneremote-dataobject";

// One local file of an address list. A file's name is read with the local file-name encoding; a
// name that is no text in it (bytes of another encoding) cannot be told to anyone as text: such a
// file is given by its percent-encoded path, with isText false. On another host the path is
// "//host/path", as the address names it.
struct LocalFile
{
    QString path;
    bool isText = true;
};

// A copied file list: the address list ("text/uri-list") as the clipboard holds it, its bytes
// shared, not copied. Its local files are read from it while it is walked, one address at a
// time, so that a long list is never parsed into a whole list of its own. A plain value: a copy
// may be walked on any thread.
class FileList
{
public:
    FileList() = default;
    explicit FileList(QByteArray addresses)
        : m_addresses(std::move(addresses))
    {}

    // Calls each with the local files in their order until each returns false; false when it
    // did.
    bool forEachFile(const std::function<bool(const LocalFile &)> &each) const;
    // Whether any address is a local file; reads up to the first one.
    bool hasFiles() const;

private:
    QByteArray m_addresses;
};

class Clipboard : public QObject
{
    Q_OBJECT
public:
    explicit Clipboard(QObject *parent = nullptr)
        : QObject(parent)
    {}

    // Reads the content: contentRead() or readGivenUp() follows, at once or from the event loop.
    // By default the content is at hand and read at once.
    virtual void read() { Q_EMIT contentRead(); }

    virtual bool hasFormat(const QString &mimeType);
    bool hasRemoteMarker() { return hasFormat(QString::fromLatin1(kRemoteMarkerMimeType)); }
    // Text of its own ("text/plain"), not an address list read as text.
    virtual bool hasText();
    // Nothing when the content cannot be read now.
    virtual std::optional<QString> text();
    virtual bool hasFileList();
    // The address list, not read yet; nothing when the content cannot be read now.
    virtual std::optional<FileList> fileList();

    // Replaces the content by text marked as the remote side's. False, with the reason, when
    // the clipboard refused it.
    bool setRemoteText(const QString &text, QString *error = nullptr);

Q_SIGNALS:
    // The content changed (by any program, this one included).
    void changed();
    // The content asked for by read() is there for the readings.
    void contentRead();
    // The read asked for could not be made, for the reason given.
    void readGivenUp(const QString &reason);

protected:
    // The content now; null when it cannot be read. Valid until the next call.
    virtual const QMimeData *content() = 0;
    virtual bool setContent(std::unique_ptr<QMimeData> data, QString *error) = 0;
};

// The desktop's clipboard; null when the program has no clipboard (no GUI application).
std::unique_ptr<Clipboard> CreateSystemClipboard(QObject *parent = nullptr);

} // namespace platform
