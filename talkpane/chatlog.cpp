#include "talkpane/chatlog.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace talkpane {

TChatLog::TChatLog(int roomKey, QWidget *parent)
    : QTextEdit(parent)
    , _roomKey(roomKey)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setProperty("roomKey", roomKey);
    QFont f(QStringLiteral("Roboto"));
    setFont(f);
    document()->setDefaultFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    // Keep the selection visible when the log loses the focus.
    pal.setColor(QPalette::Inactive, QPalette::Highlight,
                 pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
    setParagraphStyle({});
}

void TChatLog::setParagraphStyle(const TParagraphStyle &style)
{
    _blockFormat = QTextBlockFormat();
    _blockFormat.setAlignment(style.alignment);
    _blockFormat.setTextIndent(0);
    _charFormat = QTextCharFormat();
    _charFormat.setFontFamilies({QStringLiteral("Roboto")});
    _charFormat.setFontPointSize(style.pointSize);
    _charFormat.setForeground(style.colour);
    _charFormat.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
}

void TChatLog::appendLine(const QString &text)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (_hasLines) {
        cursor.insertBlock(_blockFormat, _charFormat);
    } else {
        // The empty document's first paragraph takes the first line.
        cursor.setBlockFormat(_blockFormat);
        cursor.setBlockCharFormat(_charFormat);
        _hasLines = true;
    }
    cursor.insertText(text, _charFormat);
    if (_updateDepth == 0)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TChatLog::beginUpdate()
{
    if (_updateDepth++ == 0)
        setUpdatesEnabled(false);
}

void TChatLog::endUpdate()
{
    if (_updateDepth == 0 || --_updateDepth > 0)
        return;
    setUpdatesEnabled(true);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

bool TChatLog::containsText(const QString &text) const
{
    return document()->toPlainText().contains(text, Qt::CaseInsensitive);
}

QStringList TChatLog::lines() const
{
    QStringList result;
    if (!_hasLines)
        return result;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        result.append(b.text());
    return result;
}

} // namespace talkpane
