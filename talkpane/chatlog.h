#pragma once
// A room's chat log: a read-only text view that grows by whole paragraphs at its end, each with
// the alignment and character attributes set just before it. Text always goes in as plain text,
// with break hints in long unbroken words (longtext.h) and, where the caller gives it, a shown
// form that sets outside text apart; the log keeps each paragraph as it was given, for saving,
// searching and copying. Main thread only; owned by its room's page.

#include <QColor>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextEdit>

namespace talkpane {

struct TParagraphStyle
{
    Qt::Alignment alignment = Qt::AlignLeft;
    int pointSize = 11;
    QColor colour = Qt::black;
    bool bold = false;
};

class TChatLog : public QTextEdit
{
    Q_OBJECT
public:
    explicit TChatLog(int roomKey, QWidget *parent = nullptr);

    int roomKey() const { return _roomKey; }

    // The attributes of the paragraphs appended from now on.
    void setParagraphStyle(const TParagraphStyle &style);
    // One paragraph at the end, text inserted literally (a line break in it starts another).
    void appendLine(const QString &text) { appendLine(text, text); }
    // The same with shown on screen in its place: text with invisible marks put in (SF_Isolated).
    // The log keeps text.
    void appendLine(const QString &text, const QString &shown);

    // One repaint for a whole rendering.
    void beginUpdate();
    void endUpdate();

    bool containsText(const QString &text) const; // within a paragraph, letter case ignored
    QStringList lines() const { return _lines; }  // one entry per paragraph

protected:
    // A selection that holds break hints or marks is copied as the text that was given.
    QMimeData *createMimeDataFromSelection() const override;

private:
    int _roomKey;
    QStringList _lines; // one per block of the document, without break hints or marks
    int _updateDepth = 0;
    QTextBlockFormat _blockFormat;
    QTextCharFormat _charFormat;
};

} // namespace talkpane
