#pragma once
// What a local clipboard change tells the master: the clipboard's text ("CLIPCHANGETXT") and its
// copied files ("CLIPCHANGE", folders left out, and files whose names are no UTF-8 text, each
// with an error line), read as the change is handled. When the
// clipboard holds files, the message goes only with at least one file in it, the text then
// riding along. Taking the file list is tried three times, sleeping 100 and then 200 ms between
// tries. Every step writes the monitor's log lines. Main thread (the clipboard's).

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {
class Clipboard;
class JsonWriter;
} // namespace platform

namespace transfermon {

struct TClipboardFile
{
    QString filename;
    std::int64_t size = 0;
    QString lastWrite; // local time, "yyyymmddhhnn"
};

struct TClipboardChange
{
    std::optional<QString> text;
    std::vector<TClipboardFile> files; // sent only when not empty
};

// Sleeps the given milliseconds; tests pass one that records.
using SleepFunction = std::function<void(int ms)>;
void SleepOnThisThread(int ms);

// The change to send; nothing when there is nothing to send (its log line written).
std::optional<TClipboardChange> ReadClipboardChange(platform::Clipboard &clipboard,
                                                    const SleepFunction &sleep);

// "command" "CLIPCHANGETXT" and "txt", then "command" "CLIPCHANGE" and "files", as present.
void WriteClipboardChange(platform::JsonWriter &writer, const TClipboardChange &change);

} // namespace transfermon
