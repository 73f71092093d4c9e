#pragma once
// Saving a room's conversation: the proposed file name, the file itself and the one dialog that
// asks where. Main thread only.

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace talkpane {

// A peer id made fit to stand inside a file name: no folder separators, control characters or
// characters other desktops refuse, no leading dot, bounded length.
QString SafeFileNameComponent(const QString &text);

// "CHAT_" + the room's first participant + "_" + the date as yyyy-mm-dd, without extension.
QString ChatSaveProposal(const QString &firstParticipant, const QDate &today);

// Writes one line per paragraph, UTF-8, replacing the file only once everything is written.
bool WriteChatText(const QString &path, const QStringList &lines, QString *error);

// The save dialog, plain text preselected. Tests queue the next answer instead of a user: an
// empty text stands for a cancelled dialog. A queued function runs where the dialog would be
// open, so it can do what the event loop may do meanwhile, and gives the answer.
class TChatSaveDialog
{
public:
    using Answer = std::function<QString()>;
    static void setNextAnswer(const QString &path);
    static void setNextAnswer(Answer answer);
    // The chosen path, or an empty text when the user cancelled. The dialog is modal but its
    // event loop goes on handling everything else, the master's commands included.
    static QString ask(QWidget *parent, const QString &proposedName);

private:
    static Answer _nextAnswer;
};

} // namespace talkpane
