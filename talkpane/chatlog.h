#pragma once
// A room's chat log: a read-only text view that grows by whole paragraphs at its end, each with
// the alignment and character attributes set just before it. Text always goes in as plain text.
// Main thread only; owned by its room's page.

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
    // One paragraph at the end, text inserted literally.
    void appendLine(const QString &text);

    // One repaint for a whole rendering.
    void beginUpdate();
    void endUpdate();

    bool containsText(const QString &text) const; // letter case ignored
    QStringList lines() const;                    // one entry per paragraph

private:
    int _roomKey;
    bool _hasLines = false;
    int _updateDepth = 0;
    QTextBlockFormat _blockFormat;
    QTextCharFormat _charFormat;
};

} // namespace talkpane
