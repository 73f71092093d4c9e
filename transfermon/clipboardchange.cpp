#include "transfermon/clipboardchange.h"

#include "foundation/writelog.h"
#include "frame/exceptiontext.h"
#include "platform/system/json.h"

#include <QFile>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <sys/stat.h>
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
std::optional<platform::FileList> TakeFileList(platform::Clipboard &clipboard,
                                               const SleepFunction &sleep)
{
    for (int attempt = 1; attempt <= kFileListAttempts; ++attempt) {
        Debug(QStringLiteral(" GetAsHandle "));
        if (std::optional<platform::FileList> names = clipboard.fileList())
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

// Local time, "yyyymmddhhnn"; empty for a time no calendar holds, as the toolkit tells it.
QString LastWriteText(std::time_t seconds)
{
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return QString();
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min);
    return QString::fromLatin1(text);
}

// The files of the list with their size and local last-write time, in order; folders are left
// out, and so are names that are no text, each with its line. Throws when a file cannot be read
// (it has gone since it was copied): the names that are no text are still told first. The
// number of files written; nothing once stop was asked for.
std::optional<int> WriteFiles(platform::JsonWriter &writer, const platform::FileList &files,
                              const std::stop_token &stop)
{
    int written = 0;
    std::optional<QString> gone;
    const bool walked = files.forEachFile([&](const platform::LocalFile &file) {
        if (stop.stop_requested())
            return false;
        if (!file.isText) {
            // The master could not name such a file back; the others still go.
            Error(QStringLiteral(" a file whose name is no UTF-8 text is left out: ") + file.path);
            return true;
        }
        if (gone)
            return true;
        struct stat info = {};
        if (::stat(QFile::encodeName(file.path).constData(), &info) != 0) {
            gone = file.path;
            return true;
        }
        if (S_ISDIR(info.st_mode))
            return true;
        writer.beginObject();
        writer.add(QStringLiteral("filename"), file.path);
        writer.add(QStringLiteral("type"), QStringLiteral("F"));
        writer.add(QStringLiteral("fSize"), QString::number(qint64(info.st_size)));
        writer.add(QStringLiteral("lastWrite"), LastWriteText(info.st_mtim.tv_sec));
        writer.endObject();
        ++written;
        return true;
    });
    if (!walked)
        return std::nullopt;
    if (gone)
        throw std::runtime_error("cannot read the file " + gone->toStdString());
    return written;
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
            // With files on the clipboard the message goes only when it lists one, which is
            // known once the files are described.
            worthSending = false;
            Debug(QStringLiteral(" : CF_HDROP Clipboard open"));
            std::optional<platform::FileList> names = TakeFileList(clipboard, sleep);
            Debug(QStringLiteral(" : CF_HDROP Clipboard Close"));
            if (!names || !names->hasFiles()) {
                Error(QStringLiteral(" CPreaded false "));
            } else {
                Debug(QStringLiteral(" DragQueryFile "));
                change.files = std::move(names);
                worthSending = true;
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

std::optional<QByteArray> WriteClipboardMessage(const TClipboardChange &change,
                                                const std::stop_token &stop)
{
    try {
        platform::JsonWriter writer;
        writer.beginObject();
        if (change.text) {
            writer.add(QStringLiteral("command"), QStringLiteral("CLIPCHANGETXT"));
            writer.add(QStringLiteral("txt"), *change.text);
        }
        if (change.files) {
            // The zone as it is now, as every other local time of the program reads it.
            tzset();
            writer.add(QStringLiteral("command"), QStringLiteral("CLIPCHANGE"));
            writer.beginArray(QStringLiteral("files"));
            const std::optional<int> written = WriteFiles(writer, *change.files, stop);
            if (!written)
                return std::nullopt;
            if (*written == 0) {
                Debug(QStringLiteral("  JSONTxt = void "));
                return std::nullopt;
            }
            writer.endArray();
        }
        writer.endObject();
        return writer.text().toUtf8();
    } catch (...) {
        Debug(QStringLiteral("  EX ") + frame::currentExceptionText());
        return std::nullopt;
    }
}

} // namespace transfermon
