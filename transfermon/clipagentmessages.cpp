/*
 * Builds the JSON lines sent to the clipboard agents with platform::JsonWriter: a message holding
 * only a command, an ENDFILE for one file, and the file list. Each entry of the file list takes
 * its short name from ClipFileName.
 */
#include "transfermon/clipagentmessages.h"

#include "platform/system/json.h"
#include "transfermon/clipfilelist.h"

namespace transfermon {

QString BuildAgentCommand(const QString &command)
{
    platform::JsonWriter writer;
    writer.beginObject();
    writer.add(QStringLiteral("command"), command);
    writer.endObject();
    return writer.text();
}

QString BuildEndFile(const QString &idfile)
{
    platform::JsonWriter writer;
    writer.beginObject();
    writer.add(QStringLiteral("command"), QStringLiteral("ENDFILE"));
    // For example, idfile "12" gives "Shared12".
    writer.add(QStringLiteral("shared"), QStringLiteral("Shared") + idfile);
    writer.endObject();
    return writer.text();
}

QString BuildInfoClprd(const QString &command, const TFileClipBoardReceived &files)
{
    platform::JsonWriter writer;
    writer.beginObject();
    writer.add(QStringLiteral("command"), command);
    writer.add(QStringLiteral("PeerID"), files.PeerID());
    // numfiles is the size of the list, and the file objects are numbered from 1, so three files
    // give file1, file2 and file3.
    writer.add(QStringLiteral("numfiles"), QString::number(files.Values().size()));
    int position = 0;
    for (const TClipoardFileInfo &file : files.Values()) {
        writer.beginObject(QStringLiteral("file") + QString::number(++position));
        writer.add(QStringLiteral("id"), file.FileId());
        writer.add(QStringLiteral("name"), ClipFileName(file.FileName()));
        writer.add(QStringLiteral("fullname"), file.FileName());
        writer.add(QStringLiteral("size"), QString::number(file.FileSize()));
        writer.add(QStringLiteral("lastwrite"), file.FileLastWrite());
        writer.add(QStringLiteral("type"), file.FileType());
        writer.endObject();
    }
    writer.endObject();
    return writer.text();
}

QString ClipFileName(const QString &fullName)
{
    // The remote side may write its paths with "\" and a drive's ":" or with "/".
    for (qsizetype i = fullName.size() - 1; i >= 0; --i) {
        // Scanning back from the end stops at the last separator of any of the three kinds:
        // "C:\docs\a.txt" gives "a.txt", "C:a.txt" gives "a.txt", and a name that ends in a
        // separator gives an empty string.
        const QChar c = fullName[i];
        if (c == u'\\' || c == u'/' || c == u':')
            return fullName.mid(i + 1);
    }
    // With no separator at all, the whole text is the name.
    return fullName;
}

} // namespace transfermon
