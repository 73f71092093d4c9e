#pragma once
// The transfer list of the window: a scrolling list of rows (frame/rowlist.h), newest on top, one
// row per transfer id. It creates, refreshes and removes rows; a removed row's queue item is marked
// so that later reports do not bring it back. Main thread.

#include "frame/rowlist.h"
#include "transfermon/transferqueue.h"

#include <QHash>

#include <functional>

namespace transfermon {

class IMainForm;
class TFrameSingleTransfer;

class TScrollBoxTransfers : public frame::TRowList
{
    Q_OBJECT
public:
    TScrollBoxTransfers(IMainForm *mainForm, TFileQueue &queue, QWidget *parent = nullptr);

    // Rows in the order they were created (index 0 is the oldest, shown at the bottom).
    TFrameSingleTransfer *frameAt(int index) const;
    TFrameSingleTransfer *FindFileToSendInScrollBoxByID(const QString &id) const;

    // Creates or refreshes the row of item with the status code and text already mapped.
    void ShowTransfer(const TFileInQueue &item, const QString &code, const QString &text);

    // Removes the row at index and marks its queue item as removed.
    void RemoveFrame(int index);
    // Removes finished rows and rows that belong to no control connection.
    void ClearEndedTransfer();
    // Removes the rows of a control connection that has ended, and rows that belong to none.
    void RemoveControlFrames(const QString &control);

private:
    // Removes in one sweep the rows for which gone holds, marking their queue items.
    void RemoveFrames(const std::function<bool(const TFrameSingleTransfer &frame)> &gone);

    IMainForm *m_mainForm; // not owned; outlives the list
    TFileQueue &m_queue;
    QHash<QString, TFrameSingleTransfer *> m_byId; // rows owned by the list
};

} // namespace transfermon
