#include "transfermon/transferbox.h"

#include "foundation/writelog.h"
#include "transfermon/frametransfer.h"
#include "transfermon/statustable.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include <exception>

namespace transfermon {

TScrollBoxTransfers::TScrollBoxTransfers(IMainForm *mainForm, TFileQueue &queue, QWidget *parent)
    : QScrollArea(parent)
    , m_mainForm(mainForm)
    , m_queue(queue)
    , m_content(new QWidget)
    , m_layout(new QVBoxLayout(m_content))
{
    setObjectName(QStringLiteral("scScrollBox_FileTransfer"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
    m_content->setAutoFillBackground(true);
    QPalette white = m_content->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_content->setPalette(white);
    setWidget(m_content);
    verticalScrollBar()->setTracking(true);
}

TFrameSingleTransfer *TScrollBoxTransfers::frameAt(int index) const
{
    return index >= 0 && index < count() ? m_frames[std::size_t(index)] : nullptr;
}

TFrameSingleTransfer *TScrollBoxTransfers::FindFileToSendInScrollBoxByID(const QString &id) const
{
    return m_byId.value(id, nullptr);
}

void TScrollBoxTransfers::ShowTransfer(const TFileInQueue &item, const QString &code,
                                       const QString &text)
{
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
    auto *frame = new TFrameSingleTransfer(m_content, m_mainForm, item.Id(), code, text,
                                           item.Filename(), item.Control(), item.Progress(),
                                           item.Size(), item.OnClipboard(), item.DragDropFile());
    frame->setObjectName(QStringLiteral("FR_FileItem_") + item.Id());
    frame->setStatusWord(item.Status());
    frame->setRowColour(RowColour(count()));
    frame->setCaption(code);
    frame->SetFileStatus(code, text, item.Progress());
    frame->ChangeButtonFunctionsStatus();
    m_layout->insertWidget(0, frame);
    m_frames.push_back(frame);
    m_byId.insert(item.Id(), frame);
    frame->show();
    scrollToTop();
}

void TScrollBoxTransfers::RemoveFrame(int index)
{
    try {
        TFrameSingleTransfer *frame = frameAt(index);
        if (!frame) {
            return;
        }
        m_queue.markToDelete(frame->fileId());
        m_frames.erase(m_frames.begin() + index);
        if (m_byId.value(frame->fileId()) == frame) {
            m_byId.remove(frame->fileId());
        }
        m_layout->removeWidget(frame);
        frame->hide();
        frame->deleteLater();
        scrollToTop();
    } catch (const std::exception &e) {
        GF_WriteLog(QStringLiteral("[TFmain.RemoveFrame] Ex ") + QString::fromUtf8(e.what()), true);
    }
}

void TScrollBoxTransfers::ClearEndedTransfer()
{
    try {
        for (int i = count() - 1; i >= 0; --i) {
            const TFrameSingleTransfer *frame = m_frames[std::size_t(i)];
            if (frame->TransferComplete() || frame->idControl().isEmpty()) {
                RemoveFrame(i);
            }
        }
    } catch (const std::exception &e) {
        GF_WriteLog(QStringLiteral("[TFmain.ClearEndedTransfer] EX ") + QString::fromUtf8(e.what()),
                    true);
    }
}

void TScrollBoxTransfers::RemoveControlFrames(const QString &control)
{
    for (int i = count() - 1; i >= 0; --i) {
        const QString &owner = m_frames[std::size_t(i)]->idControl();
        if (owner == control || owner.isEmpty()) {
            RemoveFrame(i);
        }
    }
}

void TScrollBoxTransfers::scrollToTop()
{
    verticalScrollBar()->setValue(0);
}

} // namespace transfermon
