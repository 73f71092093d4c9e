#include "trayagent/detectfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace trayagent;
using platform::FileManagerWindows;
using platform::ForegroundWindow;
using platform::PointerPlace;

namespace {

TEST(DropPath, OneExistingPathOnly)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/folder";
    const QString file = folder + "/file.txt";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A path longer than any Windows buffer stays whole.
    const QString deep = dir.path() + u'/' + QString(200, u'd') + u'/' + QString(200, u'e');
    ASSERT_TRUE(QDir().mkpath(deep));

    const struct
    {
        const char *name;
        QStringList paths;
        DropKind kind;
        QString path;
    } cases[] = {
        {"a folder", {folder}, DropKind::Folder, folder},
        {"a file gives its folder", {file}, DropKind::File, folder + u'/'},
        {"a long path is never cut", {deep}, DropKind::Folder, deep},
        {"nothing", {}, DropKind::Invalid, ""},
        {"two paths", {folder, file}, DropKind::Invalid, ""},
        {"a missing path", {folder + "/missing"}, DropKind::Invalid, ""},
        {"an empty path", {QString()}, DropKind::Invalid, ""},
    };
    for (const auto &c : cases) {
        const DropPath drop = DropPathFor(c.paths);
        EXPECT_EQ(drop.kind, c.kind) << c.name;
        EXPECT_EQ(drop.path, c.path) << c.name;
    }
}

TEST(OpenFolder, TheForegroundFileManagerWindowsFolder)
{
    const FileManagerWindows one{42, {{"/home/u/Documents", "/home/u"}}};
    const FileManagerWindows two{42, {{"/home/u/Documents"}, {"/home/u/Music"}, {}}};
    const FileManagerWindows twins{42, {{"/a/Docs"}, {"/b/Docs"}}};
    const struct
    {
        const char *name;
        ForegroundWindow window;
        FileManagerWindows fm;
        const char *expected;
    } cases[] = {
        {"its only window", {7, 42, "anything"}, one, "/home/u/Documents"},
        {"by the title", {7, 42, "Music — Files"}, two, "/home/u/Music"},
        {"no title fits", {7, 42, "Pictures"}, two, ""},
        {"another program's window", {7, 43, "Documents"}, one, ""},
        {"a window of unknown process", {7, -1, "Documents"}, {-1, one.locations}, ""},
        {"no foreground window", {0, 42, "Documents"}, one, ""},
        {"two windows fit", {7, 42, "Docs"}, twins, ""},
        {"the root folder", {7, 42, "/"}, {42, {{"/"}, {"/tmp"}}}, "/"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatchOpenFolder(c.window, c.fm), QString::fromUtf8(c.expected)) << c.name;
}

// Runs one detection with the given answers; the paths it reported, or nothing.
std::optional<QStringList> Detect(PointerPlace place, ForegroundWindow foreground,
                                  std::optional<FileManagerWindows> fm)
{
    TDetectProbes probes{[=] { return platform::PointerScene{place, foreground}; },
                         [=] { return fm; }, [] { return QStringLiteral("/home/u/Desktop"); }};
    std::optional<QStringList> reported;
    {
        TDetectM detector(probes);
        detector.OnData = [&](const QStringList &paths) { reported = paths; };
        detector.MouseTrapCB();
    } // waits for the worker
    return reported;
}

TEST(Detector, ReportsOnlyWhatItFound)
{
    const FileManagerWindows fm{42, {{"/home/u/Documents"}}};
    EXPECT_EQ(Detect(PointerPlace::Desktop, {}, std::nullopt), QStringList{"/home/u/Desktop"});
    EXPECT_EQ(Detect(PointerPlace::Window, {7, 42, "Documents"}, fm),
              QStringList{"/home/u/Documents"});
    EXPECT_EQ(Detect(PointerPlace::Window, {7, 99, "Editor"}, fm), std::nullopt);
    EXPECT_EQ(Detect(PointerPlace::Window, {0, -1, ""}, fm), std::nullopt);
    EXPECT_EQ(Detect(PointerPlace::Window, {7, 42, "Documents"}, std::nullopt), std::nullopt);
    EXPECT_EQ(Detect(PointerPlace::Unknown, {7, 42, "Documents"}, fm), std::nullopt);
}

TEST(Detector, DetectionsOnOneDetectorRunOneAfterTheOther)
{
    std::atomic<int> running{0};
    std::atomic<int> overlaps{0};
    std::mutex lock;
    int reports = 0;
    TDetectProbes probes{[&] {
                             if (running.fetch_add(1) != 0)
                                 ++overlaps;
                             return platform::PointerScene{PointerPlace::Desktop, {}};
                         },
                         [] { return std::nullopt; }, [] { return QStringLiteral("/d"); }};
    {
        TDetectM detector(probes);
        detector.OnData = [&](const QStringList &) {
            running.fetch_sub(1);
            const std::lock_guard guard(lock);
            ++reports;
        };
        detector.MouseTrapCB();
        detector.MouseTrapCB();
        detector.MouseTrapCB();
    }
    EXPECT_EQ(reports, 3);
    EXPECT_EQ(overlaps.load(), 0);
}

} // namespace
