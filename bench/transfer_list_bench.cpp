// The transfer list with many transfers, offscreen, medians of several runs:
//  - the master's 5,000 new transfers answered: their FILETRANS lines through the link and the
//    command table, the refresh tick that makes their rows, and the window painted (target 1 s);
//  - 5,000 rows added on top and the list painted, beside Qt's table view and item model adding
//    the same rows with the same texts;
//  - the cost of a row added to a list of 5,000 rows beside one added to an empty list (adding a
//    row must cost about the same whatever the list's length);
//  - the heap a row costs with 1,000 rows, beside Qt's table view with the same rows.
#include "frame/framevars.h"
#include "frame/windowhelpers.h"
#include "support/stilltaskbar.h"
#include "transfermon/filetext.h"
#include "transfermon/mainform.h"
#include "transfermon/transferbox.h"
#include "transfermon/transferqueue.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

constexpr int kNewTransfers = 5000;
constexpr int kMoreTransfers = 1000;
constexpr int kMemoryRows = 1000;
constexpr int kRuns = 5;
constexpr double kAnswerTargetMs = 1000.0;
constexpr int kShortPath = 32;

QString FileName(int id)
{
    return QStringLiteral("/home/user/Downloads/file-%1.bin").arg(id);
}

std::int64_t FileSize(int id)
{
    return 1000000LL + id * 4096LL;
}

QString FileTransLine(int id)
{
    return QStringLiteral(R"({"command":"FILETRANS","idfile":"%1","filename":"%2",)"
                          R"("destination":"","progress":"%3","control":"c1",)"
                          R"("operation":"RECEIVE","status":"TRANSFERING","filesize":"%4",)"
                          R"("OnClipboard":"0","DragDropFile":"0"})")
        .arg(id)
        .arg(FileName(id))
        .arg(id % 100)
        .arg(FileSize(id));
}

void QueueTransfers(int first, int count)
{
    for (int id = first; id < first + count; ++id) {
        transfermon::GV_FileInQueue.report(transfermon::TFileInQueue(
            QString::number(id), FileName(id), QString(), id % 100, QStringLiteral("c1"),
            QStringLiteral("TRANSFERING"), QStringLiteral("RECEIVE"), FileSize(id), false, false));
    }
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double MillisecondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double MedianMs(const std::function<double()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        times.push_back(run());
    }
    return Median(times);
}

std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A fresh monitor window, shown, over an empty queue.
class Monitor
{
public:
    Monitor()
    {
        AppClosing = false;
        transfermon::GV_FileInQueue.clear();
        m_form = std::make_unique<transfermon::TFmain>(std::make_unique<StillTaskbar>());
        GF_SetMainForm(m_form.get());
        m_form->show();
        QApplication::processEvents();
    }
    ~Monitor()
    {
        GF_SetMainForm(nullptr);
        AppClosing = true;
        m_form.reset();
        transfermon::GV_FileInQueue.clear();
    }
    transfermon::TFmain &form() { return *m_form; }

    // The rows of the queued transfers made by a tick, and the window painted.
    void tickAndPaint()
    {
        m_form->RunRefreshTick();
        m_form->repaint();
    }

private:
    std::unique_ptr<transfermon::TFmain> m_form;
};

// Qt's table view over an item model, as big as the monitor's list, with the rows' texts.
class TableReference
{
public:
    TableReference()
        : m_model(0, 3)
    {
        m_view.setModel(&m_model);
        m_view.resize(298, 260);
        m_view.show();
        QApplication::processEvents();
    }

    void addOnTop(int first, int count)
    {
        for (int id = first; id < first + count; ++id) {
            const int progress = id % 100;
            const std::int64_t size = FileSize(id);
            auto *bar = new QStandardItem;
            bar->setData(progress, Qt::DisplayRole);
            m_model.insertRow(
                0, {new QStandardItem(transfermon::GF_ShortenPath(FileName(id), kShortPath)),
                    new QStandardItem(transfermon::GF_FormatFileSize(size * progress / 100) +
                                      QStringLiteral(" / ") + transfermon::GF_FormatFileSize(size) +
                                      QStringLiteral(" (") + QString::number(progress) +
                                      QStringLiteral("%)")),
                    bar});
        }
    }
    void paint() { m_view.repaint(); }

private:
    QStandardItemModel m_model;
    QTableView m_view;
};

void ReportAnswer()
{
    QList<QByteArray> lines;
    for (int id = 0; id < kNewTransfers; ++id) {
        lines << FileTransLine(id).toUtf8();
    }
    const double ms = MedianMs([&] {
        Monitor monitor;
        return MillisecondsOf([&] {
            for (const QByteArray &line : lines) {
                monitor.form().masterLink().dataIn(line, true);
            }
            monitor.tickAndPaint();
        });
    });
    std::printf("%d new transfers answered (FILETRANS lines, tick, paint): %.0f ms; target "
                "%.0f ms\n",
                kNewTransfers, ms, kAnswerTargetMs);
}

void ReportRowsAdded()
{
    const double list = MedianMs([] {
        Monitor monitor;
        QueueTransfers(0, kNewTransfers);
        return MillisecondsOf([&] { monitor.tickAndPaint(); });
    });
    const double table = MedianMs([] {
        TableReference reference;
        return MillisecondsOf([&] {
            reference.addOnTop(0, kNewTransfers);
            reference.paint();
        });
    });
    std::printf("%d rows added on top and painted: transfer list %.0f ms, Qt table view %.0f ms; "
                "ratio %.2f\n",
                kNewTransfers, list, table, list / table);
}

void ReportRowCostByLength()
{
    const auto addMore = [](int rowsBefore) {
        return MedianMs([rowsBefore] {
            Monitor monitor;
            QueueTransfers(0, rowsBefore);
            monitor.tickAndPaint();
            // Only the new transfers are queued, so both ticks do the same work.
            transfermon::GV_FileInQueue.clear();
            QueueTransfers(rowsBefore, kMoreTransfers);
            return MillisecondsOf([&] { monitor.tickAndPaint(); });
        });
    };
    const double empty = addMore(0) * 1000.0 / kMoreTransfers;
    const double full = addMore(kNewTransfers) * 1000.0 / kMoreTransfers;
    std::printf("a row added to a list of %d rows: %.1f us, to an empty list: %.1f us; ratio "
                "%.2f; target about 1\n",
                kNewTransfers, full, empty, full / empty);
}

void ReportHeapPerRow()
{
    std::vector<double> list;
    std::vector<double> table;
    for (int run = 0; run < kRuns; ++run) {
        {
            Monitor monitor;
            const std::size_t before = HeapInUse();
            QueueTransfers(0, kMemoryRows);
            monitor.tickAndPaint();
            // What stays is the rows: the queue is dropped once every transfer has ended.
            transfermon::GV_FileInQueue.clear();
            list.push_back(double(HeapInUse() - before) / kMemoryRows);
        }
        {
            TableReference reference;
            const std::size_t before = HeapInUse();
            reference.addOnTop(0, kMemoryRows);
            reference.paint();
            table.push_back(double(HeapInUse() - before) / kMemoryRows);
        }
    }
    const double listKb = Median(list) / 1024.0;
    const double tableKb = Median(table) / 1024.0;
    std::printf("heap a row costs with %d rows: transfer list %.2f KB, Qt table view %.2f KB; "
                "ratio %.2f\n",
                kMemoryRows, listKb, tableKb, listKb / tableKb);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    GV_FatherPID = 0;
    ReportAnswer();
    ReportRowsAdded();
    ReportRowCostByLength();
    ReportHeapPerRow();
    return 0;
}
