// The chat window under big input from the master, beside bare Qt widgets doing the same work in
// the same run (medians of several runs; offscreen platform; windows shown, so layout and paint
// count):
//  - one message whose text is a single word of 256 KiB or 1 MiB, from the line's arrival to the
//    log laid out and painted. The window shows the first 64 KiB; the reference is a bare
//    QTextEdit of the log's size showing those same 64 KiB in the same font.
//  - 64 KiB of ordinary words, both ways: what text the layout handles well costs.
//  - 1,000 host rooms opened by OPENCHATROOM, beside a bare QTabWidget given 1,000 tabs, each a
//    page holding a QTextEdit; then 5,000 rooms, to show whether a room's cost grows with the
//    count. Memory: the heap the rooms take.
#include "platform/system/json.h"
#include "talkpane/chatcommands.h"
#include "talkpane/chatform.h"
#include "talkpane/chatlog.h"
#include "talkpane/chatvars.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <memory>
#include <vector>

using namespace talkpane;

namespace {

constexpr int kRuns = 5;
constexpr int kRooms = 1000;
constexpr double kMessageTargetMs = 1000; // the window answers the master within a second
constexpr double kRoomsTargetMs = 2000;

// Heap in use: unlike the resident size it does not hide what a run reuses of an earlier one.
double HeapMegabytes()
{
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
}

// Median milliseconds of work over runs, each after a fresh setup (not timed).
template <typename Setup, typename Work> double MedianMs(int runs, Setup setup, Work work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        auto state = setup();
        QElapsedTimer timer;
        timer.start();
        work(*state);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Everything queued runs and the widget paints now.
void Settle(QWidget &widget)
{
    QApplication::processEvents();
    widget.repaint();
}

std::unique_ptr<TFmain> ShownChatWindow()
{
    auto form = std::make_unique<TFmain>(TChatEnvironment{
        [] { return QDateTime::currentDateTime(); }, QLocale::system(), [] { return true; }});
    form->setMasterSend([](const QString &, const auto &) { return true; });
    form->show();
    QApplication::processEvents();
    return form;
}

void Command(TFmain &form, const QString &line)
{
    platform::JsonReader json;
    if (json.parse(line))
        HandleChatCommand(form, json.value(QStringLiteral("$.command")), json);
}

QString ReceivedLine(const QString &text)
{
    platform::JsonWriter json;
    json.beginObject();
    json.add(QStringLiteral("command"), QStringLiteral("RECEIVECHATMSG"));
    json.beginObject(QStringLiteral("msgtopeer"));
    json.add(QStringLiteral("time"), QStringLiteral("2024-03-05T14:07:09.000Z"));
    json.add(QStringLiteral("text"), text);
    json.add(QStringLiteral("SenderPeer"), QStringLiteral("123456789"));
    json.endObject();
    json.endObject();
    return json.text();
}

QString OrdinaryWords(qsizetype length)
{
    static const QStringList words = {QStringLiteral("the"),    QStringLiteral("report"),
                                      QStringLiteral("is"),     QStringLiteral("in"),
                                      QStringLiteral("shared"), QStringLiteral("folder")};
    QString text;
    for (int i = 0; text.size() < length; ++i)
        text += words.at(i % words.size()) + u' ';
    text.truncate(length);
    return text;
}

struct ChatWithRoom
{
    std::unique_ptr<TFmain> form = ShownChatWindow();
    ChatWithRoom()
    {
        Command(*form, R"({"command":"OPENCHATROOM","peer":"123456789","Ctype":"H"})");
    }
};

// The project: the line arrives, is handled, and the log is laid out whole and painted.
double ChatMessageMs(const QString &line)
{
    return MedianMs(
        kRuns, [] { return std::make_unique<ChatWithRoom>(); },
        [&line](ChatWithRoom &chat) {
            Command(*chat.form, line);
            chat.form->rooms().chatLogAt(0)->document()->size();
            Settle(*chat.form);
        });
}

// The reference: a bare text view of the log's size and the same attributes shows the text.
double BareTextMs(const QString &text, const QSize &size, int runs)
{
    return MedianMs(
        runs,
        [&size] {
            auto edit = std::make_unique<QTextEdit>();
            edit->setReadOnly(true);
            edit->resize(size);
            edit->show();
            QApplication::processEvents();
            return edit;
        },
        [&text](QTextEdit &edit) {
            QTextCharFormat format;
            format.setFontFamilies({QStringLiteral("Roboto")});
            format.setFontPointSize(13);
            format.setFontWeight(QFont::Bold);
            QTextCursor cursor(edit.document());
            cursor.insertText(text, format);
            edit.document()->size();
            Settle(edit);
        });
}

QStringList RoomLines(int rooms)
{
    QStringList lines;
    for (int i = 0; i < rooms; ++i)
        lines << QStringLiteral(R"({"command":"OPENCHATROOM","peer":"%1","Ctype":"H"})")
                     .arg(100000000 + i);
    return lines;
}

struct RoomsRun
{
    double ms = 0;
    double megabytes = 0;
};

RoomsRun ChatRooms(int rooms, int runs)
{
    const QStringList lines = RoomLines(rooms);
    RoomsRun result;
    result.ms = MedianMs(runs, ShownChatWindow, [&](TFmain &form) {
        const double before = HeapMegabytes();
        for (const QString &line : lines)
            Command(form, line);
        Settle(form);
        result.megabytes = HeapMegabytes() - before;
    });
    return result;
}

struct BareTabs
{
    QWidget window;
    QTabWidget *tabs = new QTabWidget(&window);
    BareTabs(const QSize &size)
    {
        window.resize(size);
        (new QVBoxLayout(&window))->addWidget(tabs);
        window.show();
        QApplication::processEvents();
    }
};

RoomsRun BareTabWidget(int rooms, int runs, const QSize &size)
{
    RoomsRun result;
    result.ms = MedianMs(
        runs, [&size] { return std::make_unique<BareTabs>(size); },
        [&](BareTabs &bare) {
            const double before = HeapMegabytes();
            for (int i = 0; i < rooms; ++i) {
                auto *page = new QWidget;
                (new QVBoxLayout(page))->addWidget(new QTextEdit(page));
                bare.tabs->addTab(page,
                                  QStringLiteral("%1 %2 %3").arg(100 + i % 900).arg(456).arg(789));
            }
            Settle(bare.window);
            result.megabytes = HeapMegabytes() - before;
        });
    return result;
}

void Row(const char *what, double project, double reference, const char *target)
{
    std::printf("%-34s %10.1f %12.1f %8.2f   %s\n", what, project, reference, project / reference,
                target);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform says so for every fixed-size window.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        if (!text.contains(QLatin1String("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    GV_LocalPeerID = QStringLiteral("987654321");

    QSize logSize;
    {
        ChatWithRoom chat;
        logSize = chat.form->rooms().chatLogAt(0)->size();
    }
    const QString shownWord(64 * 1024, u'w');
    std::printf("chat window, offscreen, medians of %d runs (3 for a long word in a bare "
                "QTextEdit; 3 and 1 for rooms), milliseconds\n",
                kRuns);
    std::printf("%-34s %10s %12s %8s   %s\n", "case", "project", "reference", "ratio", "target");
    const double bareWord = BareTextMs(shownWord, logSize, 3); // seconds a run
    Row("message: one 256 KiB word", ChatMessageMs(ReceivedLine(QString(256 * 1024, u'w'))),
        bareWord, "project < 1000 ms; ref: bare QTextEdit, the 64 KiB shown");
    const double mib = ChatMessageMs(ReceivedLine(QString(1024 * 1024, u'w')));
    Row("message: one 1 MiB word", mib, bareWord,
        "project < 1000 ms; ref: bare QTextEdit, the 64 KiB shown");
    const QString words = OrdinaryWords(64 * 1024);
    Row("message: 64 KiB of ordinary words", ChatMessageMs(ReceivedLine(words)),
        BareTextMs(words, logSize, kRuns), "ref: bare QTextEdit, same words");

    const QSize windowSize(ChatWindowWidth, ChatWindowHeight);
    const RoomsRun rooms = ChatRooms(kRooms, 3);
    const RoomsRun bareRooms = BareTabWidget(kRooms, 3, windowSize);
    Row("1,000 rooms opened", rooms.ms, bareRooms.ms,
        "project < 2000 ms; ref: bare QTabWidget, 1,000 QTextEdit pages");
    const RoomsRun many = ChatRooms(5 * kRooms, 1);
    std::printf("5,000 rooms opened: %.1f ms, %.2f x the 1,000 figure (5 when a room's cost does "
                "not grow with the count)\n",
                many.ms, many.ms / rooms.ms);
    std::printf("memory for 1,000 rooms: %.1f MB (%.1f KB a room); bare QTabWidget: %.1f MB\n",
                rooms.megabytes, rooms.megabytes * 1024 / kRooms, bareRooms.megabytes);
    const bool met = mib < kMessageTargetMs && rooms.ms < kRoomsTargetMs;
    std::printf("targets %s\n", met ? "met" : "NOT met");
    return 0;
}
