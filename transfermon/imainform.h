#pragma once
// What a transfer row may ask of the window that lists it.

#include <QString>

namespace transfermon {

class IMainForm
{
public:
    // Stops every clipboard transfer.
    virtual void b_ClipboardStopClick() = 0;
    // Asks the master to stop the drag-and-drop transfer idFile.
    virtual void StopDragAndDropFile(const QString &idFile) = 0;

protected:
    ~IMainForm() = default;
};

} // namespace transfermon
