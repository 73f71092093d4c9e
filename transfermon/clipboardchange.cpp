#include "transfermon/clipboardchange.h"

#include "foundation/writelog.h"
#include "frame/exceptiontext.h"
#include "platform/desktop/clipboard.h"
#include "platform/system/json.h"

#include <QDateTime>
#include <QFileInfo>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace transfermon {

namespace {

const QString kTag = QStringLiteral("[TFmain.SendClipboardEvent]");
constexpr int kFileListAttempts = 3;

void Debug(const QString &text)
{
    GF_WriteLog(kTag + text, false);
}

void Error(const QString &text)
{
    GF_WriteLog(kTag + text, true);
}

// The file list, in up to three attempts; nothing when every attempt failed.
std::optional<platform::LocalFiles> TakeFileList(platform::Clipboard &clipboard,
                                                 const SleepFunction &sleep)
{
    for (int attempt = 1; attempt <= kFileListAttempts; ++attempt) {
        Debug(QStringLiteral(" GetAsHandle "));
        if (std::optional<platform::LocalFiles> names = clipboard.fileList())
            return names;
        Error(QStringLiteral(" GC_CLIPCHANGE ") + QString::number(attempt) +
              QStringLiteral(" EX the clipboard's file list could not be read"));
        if (attempt == kFileListAttempts) {
            Debug(QStringLiteral(" break"));
        } else {
            Debug(QStringLiteral(" Sleep"));
            sleep(100 * attempt);
        }
    }
    return std::nullopt;
}

// Files with their size and local last-write time; folders are left out. Throws when a file
// cannot be read (it has gone since it was copied).
std::vector<TClipboardFile> DescribeFiles(const QStringList &names)
{
    std::vector<TClipboardFile> files;
    files.reserve(std::size_t(names.size()));
    for (const QString &name : names) {
        const QFileInfo info(name);
        if (info.isDir())
            continue;
        if (!info.exists())
            throw std::runtime_error("cannot read the file " + name.toStdString());
        files.push_back(
            {name, info.size(),
             info.lastModified().toString(QStringLiteral("yyyyMMddHHmm"))});
    }
    return files;
}

} // namespace

void SleepOnThisThread(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::optional<TClipboardChange> ReadClipboardChange(platform::Clipboard &clipboard,
                                                    const SleepFunction &sleep)
{
    try {
        TClipboardChange change;
        bool worthSending = false;
        if (clipboard.hasText()) {
            change.text = clipboard.text();
            worthSending = change.text.has_value();
            if (!change.text)
                Error(
                    QStringLiteral(" GC_CLIPCHANGETXT EX the clipboard's text could not be read"));
        }
        if (clipboard.hasFileList()) {
            // With files on the clipboard the message goes only when it lists one.
            worthSending = false;
            Debug(QStringLiteral(" : CF_HDROP Clipboard open"));
            const std::optional<platform::LocalFiles> names = TakeFileList(clipboard, sleep);
            Debug(QStringLiteral(" : CF_HDROP Clipboard Close"));
            if (!names || names->isEmpty()) {
                Error(QStringLiteral(" CPreaded false "));
            } else {
                Debug(QStringLiteral(" DragQueryFile "));
                // The master could not name such a file back; the others still go.
                for (const QString &path : names->notText)
                    Error(QStringLiteral(" a file whose name is no UTF-8 text is left out: ") +
                          path);
                change.files = DescribeFiles(names->paths);
                worthSending = !change.files.empty();
            }
        }
        if (!worthSending) {
            Debug(QStringLiteral("  JSONTxt = void "));
            return std::nullopt;
        }
        return change;
    } catch (...) {
        Debug(QStringLiteral("  EX ") + frame::currentExceptionText());
        return std::nullopt;
    }
}

void WriteClipboardChange(platform::JsonWriter &writer, const TClipboardChange &change)
{
    if (change.text) {
        writer.add(QStringLiteral("command"), QStringLiteral("CLIPCHANGETXT"));
        writer.add(QStringLiteral("txt"), *change.text);
    }
    if (change.files.empty())
        return;
    writer.add(QStringLiteral("command"), QStringLiteral("CLIPCHANGE"));
    writer.beginArray(QStringLiteral("files"));
    for (const TClipboardFile &file : change.files) {
        writer.beginObject();
        writer.add(QStringLiteral("filename"), file.filename);
        writer.add(QStringLiteral("type"), QStringLiteral("F"));
        writer.add(QStringLiteral("fSize"), QString::number(file.size));
        writer.add(QStringLiteral("lastWrite"), file.lastWrite);
        writer.endObject();
    }
    writer.endArray();
}

} // namespace transfermon
