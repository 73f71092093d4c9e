#pragma once
// The messages the monitor writes to the clipboard agents: one JSON object each, every value a
// string, members in the order the agents read them. Pure functions, any thread.

#include <QString>

namespace transfermon {

class TFileClipBoardReceived;

// A message of its command alone: "WHOAREYOU", "CLOSE".
QString BuildAgentCommand(const QString &command);

// "ENDFILE" for one file: "shared" is "Shared" followed by the file's id.
QString BuildEndFile(const QString &idfile);

// The file list: "command", "PeerID", "numfiles", then "file1" ... "fileN", each an object with
// "id", "name", "fullname", "size", "lastwrite" and "type".
QString BuildInfoClprd(const QString &command, const TFileClipBoardReceived &files);

// A file's name without its folders: what follows the last "\", "/" or ":".
QString ClipFileName(const QString &fullName);

} // namespace transfermon
