#pragma once
// One row of the transfer list: the file's shortened path, a size-and-progress line, a thin
// progress bar and one button that opens the file's folder or stops a drag-and-drop transfer.
// A plain object owned by the list (transferbox.h): it keeps what the row shows and paints it
// into the slot widget that shows it while it is in view (transferrowslot.h, which also holds
// the button); it asks for a repaint only when what it shows has changed. Main thread.

#include "frame/glyphs.h"
#include "frame/rowlist.h"
#include "transfermon/statustable.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <cstdint>

namespace transfermon {

class IMainForm;

class TFrameSingleTransfer : public frame::TListRow
{
public:
    static constexpr int kWidth = 298; // the design width, the list's width without scroll bar
    static constexpr int kHeight = 60;

    // pf is the window, which outlives its rows.
    TFrameSingleTransfer(IMainForm *pf, const QString &fileId, const QString &Statuscode,
                         const QString &StatusDescr, const QString &completeFilePath,
                         const QString &from, std::int32_t progress, std::int64_t FileSize,
                         bool clip, bool DragDropFile);

    // The design name of the row: "FR_FileItem_" and the transfer id.
    QString objectName() const;
    // The status code the window applied last; not shown.
    const QString &Caption() const { return _caption; }
    void setCaption(const QString &caption) { _caption = caption; }
    std::int64_t FileSize() const { return _fileSize; }
    void setFileSize(std::int64_t size) { _fileSize = size; }
    const QString &StatusCode() const { return _statusCode; }
    bool TransferComplete() const { return _TransferComplete; }
    const QString &fileId() const { return _fileId; }
    const QString &idControl() const { return _idControl; }
    const QString &completeFilePath() const { return _completeFilePath; }
    bool isClipboard() const { return _clip; }
    // The master's status word of the last report.
    const QString &statusWord() const { return m_statusWord; }
    void setStatusWord(const QString &word) { m_statusWord = word; }

    void SetFileStatus(const QString &StatusCode, const QString &StatusDescr,
                       std::int32_t Progress);
    void ChangeButtonFunctionsStatus();
    // The transfer waits again: the next refresh shows it as running.
    void SetRestartTransfer() { _TransferComplete = false; }
    // The button's click, by its role.
    void scGPCharGlyphButton_ShowExplorerClick();

    void setRowColour(const QColor &colour);

    // What the row shows, for its slot and for tests.
    const QString &fileNameText() const { return m_fileNameText; }
    const QString &sizeText() const;
    int barValue() const { return m_barValue; }
    QColor barColour() const { return m_barColour; }
    bool barVisible() const { return m_barVisible; }
    QColor rowColour() const { return m_rowColour; }
    TButtonRole buttonRole() const { return m_role; }
    // The button's look in its role: its symbol, the design's glyph index (0 while hidden) and
    // its hint, translated when the role was taken.
    frame::TGlyph buttonGlyph() const;
    int glyphIndex() const;
    const QString &buttonHint() const { return m_buttonHint; }
    // Where the button sits in a row of that width: the right end of the name strip.
    static QRect buttonRect(int rowWidth);

    void paint(QPainter &painter, const QRect &rect) const override;

private:
    void setSizeText(const QString &text);
    void setBar(int value, const QColor &colour, bool visible);
    void applyRole(TButtonRole role);
    QString progressText(std::int32_t progress) const;

    IMainForm *_fmain; // not owned
    QString _caption;
    std::int64_t _fileSize = 0;
    std::int64_t _progress = 0;
    bool _clip = false;
    QString _statusCode;
    bool _TransferComplete = false;
    bool _dragDropFile = false;
    QString _fileId;
    QString _idControl;
    QString _completeFilePath;
    QString m_statusWord;

    TButtonRole m_role = TButtonRole::Hidden;
    QString m_buttonHint;
    QString m_fileNameText;
    // Made when shown: a running transfer's line changes on every report, mostly out of view.
    mutable QString m_sizeText;
    mutable bool m_sizeTextDue = false;
    int m_barValue = 0;
    QColor m_barColour;
    bool m_barVisible = true;
    QColor m_rowColour;
    // The size line of a running transfer is rebuilt only when its inputs change.
    std::int32_t m_textProgress = -1;
    std::int64_t m_textSize = -1;
};

} // namespace transfermon
