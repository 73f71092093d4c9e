#pragma once
// The strip of tabs over the chat's pages: one tab per room, white on the orange band, the
// selected one in bold orange; a click selects a tab. Each tab is measured once, when it first
// comes into view, and only the tabs in view are laid out and painted, so adding a tab costs the
// same whatever the count. When the tabs do not fit, two arrows at the right end scroll them.
// Main thread only.

#include <QList>
#include <QString>
#include <QWidget>

class QToolButton;

namespace talkpane {

class TTabStrip : public QWidget
{
    Q_OBJECT
public:
    explicit TTabStrip(QWidget *parent = nullptr);

    void addTab(const QString &caption);
    // The selection moves as a tab bar's does: a removed selected tab passes it to its right
    // neighbour (the left one when it was the last); -1 when no tab is left.
    void removeTab(int index);
    int count() const { return int(_tabs.size()); }
    QString tabText(int index) const;
    int currentIndex() const { return _current; }
    void setCurrentIndex(int index);

    // The first tab in view, and where a tab is drawn (empty when out of view).
    int firstVisible() const { return _first; }
    QRect tabRect(int index) const;
    int tabAt(const QPoint &pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Tab
    {
        QString caption;
        mutable int width = -1; // measured when first needed
    };
    int tabWidth(int index) const;
    // The right end of the tabs' room: the strip's width, less the arrows when they show.
    int tabsRight() const;
    bool fitsFromFirst(int right) const;
    void scrollTo(int first);
    void ensureVisible(int index);
    void updateArrows();

    QList<Tab> _tabs;
    int _current = -1;
    int _first = 0;
    QToolButton *_left;
    QToolButton *_right;
};

} // namespace talkpane
