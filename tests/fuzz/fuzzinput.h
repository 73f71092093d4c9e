#pragma once
// What the fuzz targets share to read their input and set up their runs.

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

// The input's bytes as UTF-8 text (what is not UTF-8 becomes U+FFFD).
inline QString FuzzText(const std::uint8_t *data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A text of at most maxBytes from the front of the input, ended by a backslash and one more
// byte (a doubled backslash stands for one).
inline QString FuzzText(FuzzedDataProvider &input, std::size_t maxBytes)
{
    const std::string bytes = input.ConsumeRandomLengthString(maxBytes);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// What is left of the input.
inline QByteArray FuzzRest(FuzzedDataProvider &input)
{
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// A folder of the run's own for the files a target writes, with "/" at its end: in memory where
// the system offers it, since a disk's file creation would slow the runs down many times.
inline QString FuzzFolder()
{
    static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                    ? QStringLiteral("/dev/shm/corvanefuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/corvanefuzz-XXXXXX"));
    if (!folder.isValid())
        std::abort();
    return folder.path() + u'/';
}

// Local times on a clock with daylight saving, whose gaps and overlaps are where they go wrong.
inline void FuzzUseDaylightSavingZone()
{
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
}
