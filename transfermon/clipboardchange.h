#pragma once
// What a local clipboard change tells the master: the clipboard's text ("CLIPCHANGETXT") and its
// copied files ("CLIPCHANGE", folders left out, and files whose names are no UTF-8 text, each
// with an error line). When the clipboard holds files, the message goes only with at least one
// file in it, the text then riding along. Taking the file list is tried three times, sleeping
// 100 and then 200 ms between tries. Every step writes the monitor's log lines.
//
// Reading the change is quick and happens on the main thread (the clipboard's); the files are
// read from the file list and described (kind, size, last-write time) while the message is
// written, which may take long (a long list, a mount that does not answer) and so may happen on
// any thread.

#include "platform/desktop/clipboard.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <stop_token>

namespace transfermon {

struct TClipboardChange
{
    std::optional<QString> text;
    // The copied files, read and described only when the message is written.
    std::optional<platform::FileList> files;
};

// Sleeps the given milliseconds; tests pass one that records.
using SleepFunction = std::function<void(int ms)>;
void SleepOnThisThread(int ms);

// The change to send; nothing when there is nothing to send (its log line written). Main thread.
std::optional<TClipboardChange> ReadClipboardChange(platform::Clipboard &clipboard,
                                                    const SleepFunction &sleep);

// The message of the change as it goes to the master, one JSON object in UTF-8: "command"
// "CLIPCHANGETXT" and "txt", then "command" "CLIPCHANGE" and "files", as present, each file
// described as it is written. Nothing when it has nothing to send or a file has gone (the log
// line written), or once stop is asked for (no line). Any thread.
std::optional<QByteArray> WriteClipboardMessage(const TClipboardChange &change,
                                                const std::stop_token &stop = {});

} // namespace transfermon
