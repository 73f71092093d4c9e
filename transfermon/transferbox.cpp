/*
 * Keeps the transfer rows in a TRowList whose visible slots are TTransferRowSlot widgets, plus a
 * hash from transfer id to row for lookup. ShowTransfer refreshes the row of a known id, or builds
 * a new row and prepends it. Each removal path marks the row's queue item to delete before the row
 * goes, so the refresh tick then reports DeleteItem instead of building the row again. The hash
 * entry is dropped only while it still points at the row being removed.
 */
#include "transfermon/transferbox.h"

#include "foundation/writelog.h"
#include "transfermon/frametransfer.h"
#include "transfermon/statustable.h"
#include "transfermon/transferrowslot.h"

#include <exception>
#include <memory>

namespace transfermon {

TScrollBoxTransfers::TScrollBoxTransfers(IMainForm *mainForm, TFileQueue &queue, QWidget *parent)
    : TRowList(
          TFrameSingleTransfer::kHeight,
          [](QWidget *viewport) { return new TTransferRowSlot(viewport); }, parent)
    , m_mainForm(mainForm)
    , m_queue(queue)
{
    setObjectName(QStringLiteral("scScrollBox_FileTransfer"));
}

TFrameSingleTransfer *TScrollBoxTransfers::frameAt(int index) const
{
    return static_cast<TFrameSingleTransfer *>(rowAt(index));
}

TFrameSingleTransfer *TScrollBoxTransfers::FindFileToSendInScrollBoxByID(const QString &id) const
{
    return m_byId.value(id, nullptr);
}

void TScrollBoxTransfers::ShowTransfer(const TFileInQueue &item, const QString &code,
                                       const QString &text)
{
    // For a known row: a finished row whose item says StartedNow is only flagged for restart. Its
    // caption, size and status text are left for the next report to fill in.
    if (TFrameSingleTransfer *frame = FindFileToSendInScrollBoxByID(item.Id())) {
        frame->setStatusWord(item.Status());
        if (frame->TransferComplete() && item.StartedNow()) {
            // Restarted: the next report shows it waiting again.
            frame->SetRestartTransfer();
            return;
        }
        frame->setCaption(code);
        frame->setFileSize(item.Size());
        frame->SetFileStatus(code, text, item.Progress());
        frame->ChangeButtonFunctionsStatus();
        return;
    }
    auto made = std::make_unique<TFrameSingleTransfer>(
        m_mainForm, item.Id(), code, text, item.Filename(), item.Control(), item.Progress(),
        item.Size(), item.OnClipboard(), item.DragDropFile());
    TFrameSingleTransfer *frame = made.get();
    frame->setStatusWord(item.Status());
    // The colour comes from count() before the prepend. The first row sees 0 and is white; the
    // second sees 1 and is grey.
    frame->setRowColour(RowColour(count()));
    frame->setCaption(code);
    frame->SetFileStatus(code, text, item.Progress());
    frame->ChangeButtonFunctionsStatus();
    // The list takes ownership here. The raw pointer in the hash stays valid only while the list
    // holds this row.
    prepend(std::move(made));
    m_byId.insert(item.Id(), frame);
    scrollToTop();
}

void TScrollBoxTransfers::RemoveFrame(int index)
{
    // An exception is written to the log and not rethrown.
    try {
        TFrameSingleTransfer *frame = frameAt(index);
        if (!frame) {
            return;
        }
        m_queue.markToDelete(frame->fileId());
        // Removed only when the hash maps this id to this very row, so an entry pointing at
        // another row is kept.
        if (m_byId.value(frame->fileId()) == frame) {
            m_byId.remove(frame->fileId());
        }
        removeAt(index);
        scrollToTop();
    } catch (const std::exception &e) {
        GF_WriteLog(QStringLiteral("[TFmain.RemoveFrame] Ex ") + QString::fromUtf8(e.what()), true);
    }
}

void TScrollBoxTransfers::RemoveFrames(
    const std::function<bool(const TFrameSingleTransfer &frame)> &gone)
{
    // One sweep of the list, however many rows go.
    removeIf([&](const frame::TListRow &row) {
        const auto &frame = static_cast<const TFrameSingleTransfer &>(row);
        if (!gone(frame)) {
            return false;
        }
        // The item is marked before the row is destroyed, while frame is still valid to read its
        // id from.
        m_queue.markToDelete(frame.fileId());
        if (m_byId.value(frame.fileId()) == &frame) {
            m_byId.remove(frame.fileId());
        }
        return true;
    });
    scrollToTop();
}

void TScrollBoxTransfers::ClearEndedTransfer()
{
    try {
        RemoveFrames([](const TFrameSingleTransfer &frame) {
            // A row with an empty control id belongs to no connection, so it is cleared too, even
            // while it is still running.
            return frame.TransferComplete() || frame.idControl().isEmpty();
        });
    } catch (const std::exception &e) {
        GF_WriteLog(QStringLiteral("[TFmain.ClearEndedTransfer] EX ") + QString::fromUtf8(e.what()),
                    true);
    }
}

void TScrollBoxTransfers::RemoveControlFrames(const QString &control)
{
    RemoveFrames([&control](const TFrameSingleTransfer &frame) {
        return frame.idControl() == control || frame.idControl().isEmpty();
    });
}

} // namespace transfermon
