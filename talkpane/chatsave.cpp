/*
 * Builds the save proposal from a peer id, writes the conversation through QSaveFile so the target
 * is replaced only when complete, and asks for the path with one file dialog. Tests can bypass the
 * dialog by queueing an answer. SafeFileNameComponent feeds ChatSaveProposal, while WriteChatText
 * and TChatSaveDialog::ask stand apart from each other.
 */
#include "talkpane/chatsave.h"

#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>

#include <utility>

namespace talkpane {

namespace {

constexpr qsizetype MaxComponentLength = 100;

bool IsUnsafeFileNameChar(QChar c)
{
    // These are the characters Windows refuses in file names plus both path separators. Control,
    // DEL and format characters are refused by the tests beside it.
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    return c.unicode() < 0x20 || c.unicode() == 0x7f || refused.contains(c) ||
           c.category() == QChar::Other_Format;
}

} // namespace

TChatSaveDialog::Answer TChatSaveDialog::_nextAnswer;

QString SafeFileNameComponent(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // The text is trimmed first so outside spaces do not end up in the name. Each unsafe character
    // becomes one '_', so the length is kept.
    for (const QChar c : text.trimmed())
        out.append(IsUnsafeFileNameChar(c) ? QChar(u'_') : c);
    // No hidden file and no "." or ".." by accident.
    for (qsizetype i = 0; i < out.size() && out.at(i) == u'.'; ++i)
        out[i] = u'_';
    // The length is cut after the dot pass, in code units: a 150-character id keeps its first 100.
    if (out.size() > MaxComponentLength)
        out.truncate(MaxComponentLength);
    return out;
}

QString ChatSaveProposal(const QString &firstParticipant, const QDate &today)
{
    return QStringLiteral("CHAT_") + SafeFileNameComponent(firstParticipant) + u'_' +
           today.toString(QStringLiteral("yyyy-MM-dd"));
}

bool WriteChatText(const QString &path, const QStringList &lines, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    // A short write or a failed commit discards the temporary file, so any earlier file at path
    // stays as it was.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

void TChatSaveDialog::setNextAnswer(const QString &path)
{
    _nextAnswer = [path] { return path; };
}

void TChatSaveDialog::setNextAnswer(Answer answer)
{
    _nextAnswer = std::move(answer);
}

QString TChatSaveDialog::ask(QWidget *parent, const QString &proposedName)
{
    if (_nextAnswer)
        return std::exchange(_nextAnswer, nullptr)();
    const QString textFilter = QStringLiteral("Text files (*.txt)");
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({textFilter, QStringLiteral("Rich Text File (*.rtf)")});
    dialog.selectNameFilter(textFilter);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    dialog.setDirectory(folder.isEmpty() ? QDir::homePath() : folder);
    dialog.selectFile(proposedName);
    // Cancelling, or accepting with nothing selected, both give the empty text that callers read
    // as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace talkpane
