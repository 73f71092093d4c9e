#pragma once
// A clipboard for tests: content set by the test as another program would copy it (each copy
// signals a change), the remote side's text kept when the program sets it, reads that fail on
// demand, as when another program holds the clipboard, and reads of the content that wait until
// the test answers or gives them up, as an owner that is slow or never answers. Test thread only.

#include "platform/desktop/clipboard.h"

#include <QMimeData>
#include <QStringList>

#include <memory>
#include <optional>

class FakeClipboard : public platform::Clipboard
{
public:
    // Another program's copy: text, files (as file:// addresses), both, or any content.
    void copyText(const QString &text);
    void copyFiles(const QStringList &paths, const std::optional<QString> &text = std::nullopt);
    void copy(std::unique_ptr<QMimeData> data);

    // The next n reads of the file list fail.
    int failingFileListReads = 0;
    // Reads of the text fail.
    bool failingTextReads = false;
    // Every read fails: the clipboard cannot be read at all.
    bool unreadable = false;
    // read() waits for answerRead() or giveUpRead(); otherwise it answers at once.
    bool readsWait = false;
    int readsAsked = 0;
    void read() override;
    void answerRead() { Q_EMIT contentRead(); }
    void giveUpRead(const QString &reason) { Q_EMIT readGivenUp(reason); }

    std::optional<QString> text() override;
    std::optional<platform::FileList> fileList() override;

    // How often the program set the content, and what it holds now.
    int programSets = 0;
    const QMimeData *current() const { return m_data.get(); }

protected:
    const QMimeData *content() override;
    bool setContent(std::unique_ptr<QMimeData> data, QString *error) override;

private:
    std::unique_ptr<QMimeData> m_data;
};
