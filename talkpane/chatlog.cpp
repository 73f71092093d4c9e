/*
 * Implements a room's chat log: a read-only QTextEdit that grows at its end, plus a parallel list
 * holding the given text of each document block. appendLine splits text into the paragraphs the
 * document will make, inserts the break-hinted shown form and records the kept form. containsText
 * searches that list, and createMimeDataFromSelection copies from it. Nested beginUpdate/endUpdate
 * calls batch one repaint and one scroll to the bottom.
 */
#include "talkpane/chatlog.h"

#include "talkpane/longtext.h"

#include <QMimeData>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace talkpane {

namespace {

// The paragraphs a text makes in a document: a cursor's text insertion starts a new one at each
// of these (CR LF counts once).
QStringList Paragraphs(const QString &text)
{
    // Static, so the pattern is compiled once for all calls.
    static const QRegularExpression separators(
        QStringLiteral(R"(\r\n|[\n\r\x{2029}\x{FDD0}\x{FDD1}])"));
    // For example, "a\r\nb\nc" gives three parts; an empty text gives one empty part, so it still
    // makes one paragraph.
    return text.split(separators);
}

} // namespace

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
    // Formats are set up before any caller style, so a line appended first is still formatted.
    setParagraphStyle({});
}

void TChatLog::setParagraphStyle(const TParagraphStyle &style)
{
    // Both formats are rebuilt from scratch, so no attribute of the previous style carries over.
    _blockFormat = QTextBlockFormat();
    _blockFormat.setAlignment(style.alignment);
    _blockFormat.setTextIndent(0);
    _charFormat = QTextCharFormat();
    _charFormat.setFontFamilies({QStringLiteral("Roboto")});
    _charFormat.setFontPointSize(style.pointSize);
    _charFormat.setForeground(style.colour);
    _charFormat.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
}

void TChatLog::appendLine(const QString &text, const QString &shown)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    const QStringList kept = Paragraphs(text);
    QStringList onScreen = Paragraphs(shown);
    // When the counts differ, the shown lines cannot be paired with the kept ones.
    if (onScreen.size() != kept.size())
        onScreen = kept; // not the same text with marks: shown as it is kept
    for (qsizetype i = 0; i < kept.size(); ++i) {
        // An empty _lines means the document holds only its initial empty block. Inserting a new
        // block there would leave an empty first paragraph and put block numbers out of step with
        // _lines indices.
        if (_lines.isEmpty()) {
            // The empty document's first paragraph takes the first line.
            cursor.setBlockFormat(_blockFormat);
            cursor.setBlockCharFormat(_charFormat);
        } else {
            cursor.insertBlock(_blockFormat, _charFormat);
        }
        // Only the screen text gets break hints, so block i's text can be longer than _lines[i].
        cursor.insertText(WithBreakHints(onScreen.at(i)), _charFormat);
        _lines.append(kept.at(i));
    }
    // While a batch is open, the scroll to the bottom waits for endUpdate.
    if (_updateDepth == 0)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TChatLog::beginUpdate()
{
    // Only the outermost beginUpdate turns repainting off.
    if (_updateDepth++ == 0)
        setUpdatesEnabled(false);
}

void TChatLog::endUpdate()
{
    // An endUpdate with no open batch is ignored, and inner ones only decrement the depth.
    if (_updateDepth == 0 || --_updateDepth > 0)
        return;
    setUpdatesEnabled(true);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

bool TChatLog::containsText(const QString &text) const
{
    return std::any_of(_lines.cbegin(), _lines.cend(), [&text](const QString &line) {
        // Each paragraph is searched on its own, so a text spanning two paragraphs is not found.
        return line.contains(text, Qt::CaseInsensitive);
    });
}

QMimeData *TChatLog::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    QStringList parts;
    bool hinted = false;
    for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() <= to;
         b = b.next()) {
        const QString shown = b.text();
        // A block with no matching entry is treated as its own original.
        const QString original = _lines.value(b.blockNumber(), shown);
        hinted = hinted || shown.size() != original.size(); // hints or marks put in
        // Selection ends are mapped from screen positions to positions in the kept text; the start
        // is clamped to 0 for blocks after the first.
        const qsizetype start = UnhintedOffset(shown, original, std::max(from - b.position(), 0));
        const qsizetype end = UnhintedOffset(shown, original, to - b.position());
        parts.append(original.mid(start, end - start));
    }
    // If no selected block differs from its kept text, QTextEdit's own copy is used unchanged.
    if (!hinted)
        return QTextEdit::createMimeDataFromSelection();
    auto *mime = new QMimeData;
    mime->setText(parts.join(u'\n'));
    return mime;
}

} // namespace talkpane
