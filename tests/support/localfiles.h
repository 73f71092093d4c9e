#pragma once
// A file list's local files gathered at once, for comparing in tests. Any thread.

#include "platform/desktop/clipboard.h"

#include <QMimeData>
#include <QStringList>

struct LocalFiles
{
    QStringList paths;
    QStringList notText; // names that are no text, percent-encoded

    bool operator==(const LocalFiles &) const = default;
};

inline LocalFiles LocalFilesOf(const platform::FileList &list)
{
    LocalFiles files;
    list.forEachFile([&](const platform::LocalFile &file) {
        (file.isText ? files.paths : files.notText) << file.path;
        return true;
    });
    return files;
}

// The address list of data; empty without one.
inline LocalFiles LocalFilesOf(const QMimeData &data)
{
    return LocalFilesOf(platform::FileList(data.data(QStringLiteral("text/uri-list"))));
}
