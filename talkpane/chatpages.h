#pragma once
// The page control of the chat's rooms: the tab strip over a stack of pages, one page shown at a
// time, the selected tab's. A page and its tab come and go together. Main thread only.

#include <QWidget>

class QStackedWidget;

namespace talkpane {

class TTabStrip;

class TChatPages : public QWidget
{
    Q_OBJECT
public:
    explicit TChatPages(QWidget *parent = nullptr);

    // A tab after the others, showing caption as it is, with a new empty page for the caller to
    // fill: made in its place, it takes the window's style once, not again when it moves in.
    // The first tab is selected; a later one does not take the selection.
    QWidget *addPage(const QString &caption);
    // Takes a tab out and frees its page.
    void closeTab(int index);

    int count() const;
    QWidget *widget(int index) const;
    QString tabText(int index) const;
    int currentIndex() const;
    void setCurrentIndex(int index);
    TTabStrip *tabBar() const { return _strip; }

private:
    TTabStrip *_strip;
    QStackedWidget *_stack;
};

} // namespace talkpane
